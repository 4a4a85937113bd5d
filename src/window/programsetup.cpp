#include "programsetup.h"

#include "programname.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quorvane {

QIcon programIcon() {
    static const int sizes[] = {16, 32, 48, 64, 128, 256};
    QIcon builtIn;
    for (int size : sizes) {
        builtIn.addFile(
            QStringLiteral(":/icons/%1x%1/apps/%2.png").arg(size).arg(QLatin1String(ApplicationId)),
            QSize(size, size));
    }
    return QIcon::fromTheme(QLatin1String(ApplicationId), builtIn);
}

bool installQtTranslations(QCoreApplication& app, const QLocale& locale, const QString& folder) {
    const QString from =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto translator = new QTranslator(&app);
    // qtbase holds the texts of the widgets' dialogs and menus.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), from)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void setUpProgram(QApplication& app) {
    QApplication::setApplicationName(QString::fromLatin1(ProgramName));
    // Lets the desktop match the window to its desktop entry and icon (on Wayland, the app id).
    QGuiApplication::setDesktopFileName(QLatin1String(ApplicationId));
    QApplication::setWindowIcon(programIcon());
    installQtTranslations(app, QLocale());
}

} // namespace quorvane
