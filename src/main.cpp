#include "commandline.h"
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

#include <cstdio>
#include <QApplication>

int main(int argc, char* argv[]) {
    const auto commandLine = quorvane::CommandLine::parse(argc, argv);
    if (commandLine.action != quorvane::CommandLine::Action::Run) {
        FILE* out = commandLine.exitStatus() == 0 ? stdout : stderr;
        const bool written =
            std::fputs(qPrintable(commandLine.text), out) >= 0 && std::fflush(out) == 0;
        // Help or version that could not be written (a full disk, a closed pipe) is a failure.
        return written || commandLine.exitStatus() != 0 ? commandLine.exitStatus() : 1;
    }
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
    window.loadFilesWhenStarted(commandLine.files);
    return QApplication::exec();
}
