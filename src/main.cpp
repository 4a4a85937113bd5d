#include "frmmain.h"
#include "programsetup.h"
#include "qtclipboard.h"
#include "qtfiledialog.h"
#include "qtmessagebox.h"
#include "qtyield.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    quorvane::setUpProgram(app);

    quorvane::QtMessageBox messages;
    quorvane::QtFileDialog dialogs;
    quorvane::QtYield yield;
    quorvane::QtClipboard clipboard;
    quorvane::frmmain window(
        {messages, dialogs, yield, clipboard, QCoreApplication::applicationDirPath()});
    messages.setParentWidget(&window);
    dialogs.setParentWidget(&window);
    window.show();
    return QApplication::exec();
}
