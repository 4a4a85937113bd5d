#pragma once

#include "control.h"
#include "filedialog.h"

namespace quorvane {

// The window's file dialog component: settings are written, then ShowOpen or ShowSave runs
// the dialog, and FileName holds the answer (empty after a cancel, whatever came before).
class CommonDialog final : public PlainControl {
    Q_OBJECT
public:
    CommonDialog(QString name, FileDialog& dialogs)
        : PlainControl(std::move(name))
        , m_dialogs(dialogs) {}

    QString DialogTitle;
    QString InitDir;
    int Flags = 0;
    QString Filter;

    void ShowOpen() { show(FileDialog::Mode::Open); }
    void ShowSave() { show(FileDialog::Mode::Save); }
    const QString& FileName() const { return m_fileName; }

private:
    void show(FileDialog::Mode mode) {
        m_fileName = m_dialogs.show({DialogTitle, InitDir, Flags, Filter, mode});
    }

    FileDialog& m_dialogs;
    QString m_fileName;
};

} // namespace quorvane
