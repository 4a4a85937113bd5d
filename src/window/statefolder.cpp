#include "statefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <unistd.h>

namespace quorvane {

namespace {

// access() asks the kernel, so it also sees read-only mounts and ACLs that the mode bits do not
// show. It still says yes to root for pseudo file systems that refuse every new file (/proc), so
// a file is made and removed again to be sure.
bool isWritableFolder(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    if (::access(QFile::encodeName(path).constData(), W_OK | X_OK) != 0)
        return false;
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral(".quorvane-probe-XXXXXX")));
    return probe.open();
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
