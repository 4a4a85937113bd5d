/*
 * Hands encoded lines to SafeWrite as one block of bytes, and asks the system what type of file a
 * path names.
 */
#include "textfile.h"

#include "safewrite.h"
#include "textcodec.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorvane {

bool TextFile::isRegularFile(const QString& path) {
    if (path.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    struct stat st {};
    // A dangling link fails here, since stat() looks at the target.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
#else
    return QFileInfo(path).isFile();
#endif
}

bool TextFile::write(const QString& path, const QStringList& lines) {
    return SafeWrite::write(path, TextCodec::encodeLines(lines));
}

} // namespace quorvane
