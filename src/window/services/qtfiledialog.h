#pragma once

#include "filedialog.h"

#include <QPointer>

class QFileDialog;
class QWidget;

namespace quorvane {

class QtFileDialog final : public FileDialog {
public:
    explicit QtFileDialog(QWidget* parent = nullptr);
    void setParentWidget(QWidget* parent);

    QString show(const Request& request) override;

    // Sets up a dialog for a request; apart so that tests can look at it without running it.
    static void configure(QFileDialog& dialog, const Request& request);
    // "desc|pattern|desc|pattern" to Qt's "desc (pattern);;desc (pattern)". A description that
    // already ends in its pattern in parentheses is kept as it is; an unpaired description at
    // the end is dropped. The pattern "*.*" becomes "*", which lists every file here.
    static QString qtFilter(const QString& filter);

private:
    QPointer<QWidget> m_parent;
};

} // namespace quorvane
