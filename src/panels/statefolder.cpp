#include "statefolder.h"

#include "textfile.h"
#include "userfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quorvane {

bool isInstalledLocation(const QString& programDirectory) {
    if (programDirectory.isEmpty())
        return false;
    return TextFile::isRegularFile(
        QDir(programDirectory).filePath(QStringLiteral(QUORVANE_INSTALLED_MARK)));
}

QString stateFolder(const QString& programDirectory) {
    if (!isInstalledLocation(programDirectory))
        return programDirectory;
    // Test mode keeps tests away from the user's own files.
    if (QStandardPaths::isTestModeEnabled())
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // QStandardPaths takes a relative XDG_DATA_HOME as it is and "/" for an unset HOME.
    QString folder = userDataHome();
    if (folder.isEmpty())
        return folder;
    for (const QString& part :
         {QCoreApplication::organizationName(), QCoreApplication::applicationName()}) {
        if (!part.isEmpty())
            folder += QLatin1Char('/') + part;
    }
    return folder;
}

bool ensureFolder(const QString& folder) {
    if (folder.isEmpty())
        return false;
    // One look where it is there already, as at every save but the first.
    if (QFileInfo(folder).isDir())
        return true;
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

} // namespace quorvane
