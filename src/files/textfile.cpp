#include "textfile.h"

#include "resolvedpath.h"
#include "safewrite.h"
#include "textcodec.h"

#include <QFile>
#include <sys/stat.h>

namespace quorvane {

bool TextFile::isRegularFile(const QString& path) {
    if (path.isEmpty())
        return false;
    // Folder by folder, as a load opens it: so a path longer than PATH_MAX is found too, and a
    // link that a load would not follow does not count.
    ResolvedPath where;
    return where.resolve(QFile::encodeName(path)) == 0 && where.exists() &&
           S_ISREG(where.status().st_mode);
}

bool TextFile::write(const QString& path, const QStringList& lines) {
    return SafeWrite::write(path, TextCodec::encodeLines(lines));
}

} // namespace quorvane
