/*
 * Shows a text in a QMessageBox and turns the button pressed into an Answer. show has build make
 * the box for the wanted buttons, runs it through execDialog and hands the clicked button to
 * answerFor.
 */
#include "qtmessagebox.h"

#include "programname.h"
#include "titlebarframe.h"

#include <QPushButton>

namespace quorvane {

std::unique_ptr<QMessageBox> QtMessageBox::build(const QString& text, Buttons buttons,
                                                 QWidget* parent) {
    // Ok alone stands for every value of buttons not matched below, just as answerFor gives Ok for
    // them.
    QMessageBox::StandardButtons shown = QMessageBox::Ok;
    QMessageBox::StandardButton first = QMessageBox::Ok;
    if (buttons == AbortRetryIgnore) {
        shown = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        first = QMessageBox::Abort;
    } else if (buttons == YesNo) {
        shown = QMessageBox::Yes | QMessageBox::No;
        first = QMessageBox::Yes;
    }
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, QString::fromLatin1(ProgramName),
                                             text, shown, parent);
    // By default Qt guesses the format, and a text that looks like HTML would be shown as markup.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(first);
    return box;
}

// A box closed without a button (the title bar's close) counts as its safest answer: Abort
// stops the work that asked, No changes nothing.
MessageBox::Answer QtMessageBox::answerFor(QMessageBox::StandardButton pressed, Buttons buttons) {
    if (buttons == YesNo)
        return pressed == QMessageBox::Yes ? Yes : No;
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
    // With no button clicked, standardButton gives NoButton, which answerFor turns into No, Abort
    // or Ok.
    return answerFor(box->standardButton(box->clickedButton()), buttons);
}

} // namespace quorvane
