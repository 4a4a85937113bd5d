#include "frmmain.h"
#include "programsetup.h"
#include "qtfiledialog.h"
#include "qtmessagebox.h"
#include "qtyield.h"
#include "rollbackjournal.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Files a killed save left half-written in place go back to their old content before
    // anything reads them.
    quorvane::RollbackJournal::recover();
    QApplication app(argc, argv);
    quorvane::setUpProgram(app);

    quorvane::QtMessageBox messages;
    quorvane::QtFileDialog dialogs;
    quorvane::QtYield yield;
    quorvane::frmmain window({messages, dialogs, yield, QCoreApplication::applicationDirPath()});
    messages.setParentWidget(&window);
    dialogs.setParentWidget(&window);
    window.show();
    return QApplication::exec();
}
