#include "qtmessagebox.h"

#include "programname.h"
#include "titlebarframe.h"

#include <QPushButton>

namespace quorvane {

std::unique_ptr<QMessageBox> QtMessageBox::build(const QString& text, Buttons buttons,
                                                 QWidget* parent) {
    const bool ari = buttons == AbortRetryIgnore;
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::NoIcon, QString::fromLatin1(ProgramName), text,
        ari ? QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore : QMessageBox::Ok,
        parent);
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(ari ? QMessageBox::Abort : QMessageBox::Ok);
    return box;
}

// A box closed without a button (the title bar's close) counts as its safest answer: Abort
// stops the work that asked.
MessageBox::Answer QtMessageBox::answerFor(QMessageBox::StandardButton pressed, Buttons buttons) {
    if (buttons != AbortRetryIgnore)
        return Ok;
    switch (pressed) {
    case QMessageBox::Retry:
        return Retry;
    case QMessageBox::Ignore:
        return Ignore;
    default:
        return Abort;
    }
}

MessageBox::Answer QtMessageBox::show(const QString& text, Buttons buttons) {
    const auto box = build(text, buttons, m_parent);
    execDialog(*box);
    return answerFor(box->standardButton(box->clickedButton()), buttons);
}

} // namespace quorvane
