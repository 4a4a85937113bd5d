#include "textfile.h"

#include "safewrite.h"
#include "textcodec.h"

#include <algorithm>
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
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
#else
    return QFileInfo(path).isFile();
#endif
}

std::optional<QString> TextFile::read(const QString& path) {
    // The type is checked before opening, so that a device is not even opened, and again on
    // the open descriptor, in case the path was swapped in between.
    if (!isRegularFile(path))
        return std::nullopt;
    QFile file;
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
#endif
    // Read in chunks so that a failure partway keeps what came before it.
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(std::max<qint64>(file.size(), 0)));
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got <= 0)
            break;
        bytes.append(chunk.constData(), static_cast<qsizetype>(got));
    }
    return TextCodec::decode(bytes);
}

bool TextFile::write(const QString& path, const QStringList& lines) {
    return SafeWrite::write(path, TextCodec::encodeLines(lines));
}

} // namespace quorvane
