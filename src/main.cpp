#include "displaycheck.h"
#include "frmmain.h"
#include "programsetup.h"
#include "qtclipboard.h"
#include "qtfiledialog.h"
#include "qtmessagebox.h"
#include "qtyield.h"
#include "rollbackjournal.h"
#include "sessionrecovery.h"
#include "titlebarframe.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    quorvane::NoDisplayReport noDisplay(argc > 0 ? argv[0] : nullptr);
    // Files a killed save left half-written in place go back to their old content before
    // anything reads them.
    const quorvane::RollbackJournal::Recovery recovery = quorvane::RollbackJournal::recover();
    QApplication app(argc, argv);
    noDisplay.release();
    quorvane::setUpProgram(app);

    quorvane::QtMessageBox messages;
    quorvane::QtFileDialog dialogs;
    quorvane::QtYield yield;
    quorvane::QtClipboard clipboard;
    quorvane::frmmain window(
        {messages, dialogs, yield, clipboard, QCoreApplication::applicationDirPath()});
    window.keepRecoveryIn(quorvane::SessionRecovery::defaultFolder());
    window.reportAfterGreeting(recovery);
    messages.setParentWidget(&window);
    dialogs.setParentWidget(&window);
    const auto frame = quorvane::titleBarFrameWhereNeeded(window);
    window.show(); // the greeting, before anything is on the screen
    if (frame)
        frame->show();
    return QApplication::exec();
}
