#include "frmmain.h"
#include "programname.h"
#include "qtfiledialog.h"
#include "qtmessagebox.h"
#include "qtyield.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(quorvane::ProgramName));
    // Lets the desktop match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quorvane.Quorvane"));

    quorvane::QtMessageBox messages;
    quorvane::QtFileDialog dialogs;
    quorvane::QtYield yield;
    quorvane::frmmain window({messages, dialogs, yield, QCoreApplication::applicationDirPath()});
    messages.setParentWidget(&window);
    dialogs.setParentWidget(&window);
    window.show();
    return QApplication::exec();
}
