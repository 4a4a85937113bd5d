#include "statefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace quorvane {

namespace {

// access() asks the kernel, so it also sees read-only mounts and ACLs that the mode bits do not
// show.
bool isWritableFolder(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    return ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

} // namespace

QString stateFolder(const QString& programDirectory) {
    if (isWritableFolder(programDirectory))
        return programDirectory;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

bool ensureFolder(const QString& folder) {
    if (folder.isEmpty())
        return false;
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

} // namespace quorvane
