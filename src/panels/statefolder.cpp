#include "statefolder.h"

#include "textfile.h"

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
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool ensureFolder(const QString& folder) {
    if (folder.isEmpty())
        return false;
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

} // namespace quorvane
