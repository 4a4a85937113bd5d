/*
 * Asks the user for a file and answers its path, or an empty string when the dialog is not
 * accepted. show makes a dialog, configure fills it from the request with the filter translated by
 * qtFilter, and execDialog runs it, in a drawn title bar frame where the platform needs one. Only
 * the parent widget is kept between calls.
 */
#include "qtfiledialog.h"

#include "titlebarframe.h"

#include <QFileDialog>

namespace quorvane {

QtFileDialog::QtFileDialog(QWidget* parent)
    : m_parent(parent) {}

void QtFileDialog::setParentWidget(QWidget* parent) {
    m_parent = parent;
}

QString QtFileDialog::qtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // An empty filter splits into one empty part, so the loop does not run and the empty result
    // makes configure set no name filter.
    for (qsizetype k = 0; k + 1 < parts.size(); k += 2) {
        const QString& description = parts.at(k);
        const QString& pattern = parts.at(k + 1);
        if (description.isEmpty() && pattern.isEmpty())
            continue;
        // Qt reads the patterns from the last parentheses and separates them by blanks.
        const QString shown = QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' '));
        QStringList patterns = pattern.split(QLatin1Char(';'));
        // "*.*" means every file where the filter comes from; here it would hide names
        // without a dot, so it becomes "*".
        for (QString& each : patterns) {
            if (each == QLatin1String("*.*"))
                each = QStringLiteral("*");
        }
        const QString qtPatterns = patterns.join(QLatin1Char(' '));
        // The suffix is compared in the spelling before "*.*" became "*": "all (*.*)" with "*.*"
        // loses its "(*.*)" and comes out as "all (*)", while "lists" with "*.a;*.b" becomes
        // "lists (*.a *.b)".
        const QString shownSuffix = QLatin1Char('(') + shown + QLatin1Char(')');
        if (description.endsWith(shownSuffix))
            filters << description.chopped(shownSuffix.size()) + QLatin1Char('(') + qtPatterns +
                           QLatin1Char(')');
        else
            filters << description + QLatin1String(" (") + qtPatterns + QLatin1Char(')');
    }
    return filters.join(QLatin1String(";;"));
}

void QtFileDialog::configure(QFileDialog& dialog, const Request& request) {
    dialog.setWindowTitle(request.title);
    dialog.setDirectory(request.initDir);
    const QString filter = qtFilter(request.filter);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    if (request.mode == Mode::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting unless told not to, so the option is set when the request
        // lacks the flag.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, (request.flags & OverwritePrompt) == 0);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode((request.flags & FileMustExist) != 0 ? QFileDialog::ExistingFile
                                                                : QFileDialog::AnyFile);
    }
}

QString QtFileDialog::show(const Request& request) {
    // A fresh dialog each time: nothing from an earlier choice leaks into the answer.
    QFileDialog dialog(m_parent);
    configure(dialog, request);
    if (execDialog(dialog) != QDialog::Accepted)
        return {};
    // value(0) gives an empty string for an empty list, where at(0) would be out of range.
    return dialog.selectedFiles().value(0);
}

} // namespace quorvane
