#pragma once

#include "filedialog.h"

#include <QList>
#include <QStringList>

namespace quorvane::test {

// A file dialog that records every request and answers the next path of its script; when the
// script is used up it answers as a cancelled dialog does, with the empty text.
class ScriptedFileDialog final : public FileDialog {
public:
    QList<Request> asked;
    QStringList script;

    QString show(const Request& request) override {
        asked.append(request);
        return script.isEmpty() ? QString() : script.takeFirst();
    }
};

} // namespace quorvane::test
