#pragma once

#include "filedialog.h"

#include <functional>
#include <QList>
#include <QStringList>

namespace quorvane::test {

// A file dialog that records every request and answers the next path of its script; when the
// script is used up it answers as a cancelled dialog does, with the empty text.
class ScriptedFileDialog final : public FileDialog {
public:
    QList<Request> asked;
    QStringList script;
    // Runs while the dialog would be open, for checks of what the program looks like then.
    std::function<void(const Request& request)> whileOpen;

    QString show(const Request& request) override {
        asked.append(request);
        if (whileOpen)
            whileOpen(request);
        return script.isEmpty() ? QString() : script.takeFirst();
    }
};

} // namespace quorvane::test
