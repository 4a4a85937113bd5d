#include "textsource.h"

#include "itemlimits.h"
#include "resolvedpath.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quorvane {

namespace {

constexpr qint64 pieceBytes = 1 << 16;
constexpr qint64 smallPieceBytes = 1 << 12;

// Repeats a read that a signal interrupted. A short read is returned as it is, so callers advance
// by the count they get.
ssize_t readAt(int fd, char* into, qint64 length, qint64 offset) {
    for (;;) {
        const ssize_t got = ::pread(fd, into, static_cast<size_t>(length), offset);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

} // namespace

TextSource::~TextSource() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TextSource::open(const QString& path) {
    if (path.isEmpty()) {
        m_error = ENOENT;
        return false;
    }
    // Resolved on folder descriptors as a save is, and the type checked before opening too,
    // so that a device is not even opened.
    ResolvedPath where;
    if (const int error = where.resolve(QFile::encodeName(path)); error != 0 || !where.exists()) {
        m_error = error == EISDIR ? EINVAL : error != 0 ? error : ENOENT;
        return false;
    }
    if (!S_ISREG(where.status().st_mode)) {
        m_error = EINVAL;
        return false;
    }
    const int fd = ::openat(where.folder(), where.name().constData(),
                            O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        m_error = errno == ELOOP ? EINVAL : errno;
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_error = S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = st.st_size;
    m_limit = m_size + ReadPastSizeBytes;
    char mark[2];
    if (readAt(fd, mark, 2, 0) == 2) {
        if (const std::optional<bool> bigEndian = utf16Mark(QByteArrayView(mark, 2))) {
            m_utf16 = *bigEndian ? Utf16::BigEndian : Utf16::LittleEndian;
            m_encoding = TextCodec::Encoding::Utf8;
        }
    }
    return true;
}

// The encoding is decided once, by the file's start: the whole of any file a full list can
// come from.
TextCodec::Encoding TextSource::encodingFrom(qint64 firstNonAscii) {
    if (m_encoding)
        return *m_encoding;
    Utf8Check check;
    const qint64 window = EncodingWindowBytes;
    qint64 scanned = std::min(std::max<qint64>(firstNonAscii, 0), window);
    QByteArray piece(pieceBytes, Qt::Uninitialized);
    bool atEnd = false;
    while (scanned < window && check.valid(false)) {
        const ssize_t got =
            readAt(m_fd, piece.data(), std::min(pieceBytes, window - scanned), scanned);
        if (got <= 0) {
            atEnd = got == 0;
            break;
        }
        check.feed(QByteArrayView(piece.constData(), got));
        scanned += got;
    }
    const bool utf8 = check.sawNonAscii() && check.valid(atEnd);
    m_encoding = utf8 ? TextCodec::Encoding::Utf8 : TextCodec::Encoding::Windows1252;
    return *m_encoding;
}

bool TextSource::readBytes(QByteArray& into) {
    if (m_fd < 0 || m_done)
        return false;
    return m_utf16 == Utf16::No ? readRaw(into) : readUtf16(into);
}

bool TextSource::readRaw(QByteArray& into) {
    if (m_done)
        return false;
    const qint64 left = m_limit - m_offset;
    if (left <= 0) {
        m_done = true;
        return false;
    }
    const qsizetype start = into.size();
    // Up to the size the file gave a piece at a time; past it (a file of /proc, or one that
    // grew) in pieces that start small, so that finding the end costs no large buffer.
    const qint64 want = m_offset < m_size
                            ? m_size - m_offset
                            : std::clamp(m_offset - m_size, smallPieceBytes, pieceBytes);
    into.resize(start + static_cast<qsizetype>(std::min({pieceBytes, want, left})));
    const ssize_t got = readAt(m_fd, into.data() + start, into.size() - start, m_offset);
    if (got <= 0) {
        into.resize(start);
        m_failed = got < 0;
        m_done = true;
        return false;
    }
    into.resize(start + got);
    m_offset += got;
    return true;
}

// A piece's whole code units go on as UTF-8; a last odd byte, or a unit that begins a pair,
// waits for the next piece, and at the end stands for itself as U+FFFD.
bool TextSource::readUtf16(QByteArray& into) {
    const bool bigEndian = m_utf16 == Utf16::BigEndian;
    const qsizetype before = into.size();
    while (into.size() == before) {
        QByteArray bytes = std::exchange(m_pendingUtf16, {});
        const bool more = readRaw(bytes);
        if (!more && bytes.isEmpty())
            return false;
        qsizetype whole = bytes.size() & ~qsizetype(1);
        if (more) {
            const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
            if (whole >= 2) {
                const qsizetype last = whole - 2;
                const char16_t u = bigEndian ? char16_t(p[last] << 8 | p[last + 1])
                                             : char16_t(p[last + 1] << 8 | p[last]);
                if (QChar::isHighSurrogate(u))
                    whole = last;
            }
            m_pendingUtf16 = bytes.sliced(whole);
        }
        appendUtf16AsUtf8(more ? QByteArrayView(bytes).first(whole) : QByteArrayView(bytes),
                          bigEndian, into);
    }
    return true;
}

bool TextSource::readPiece(QString& into) {
    if (m_fd < 0 || m_done)
        return false;
    if (!m_decoder)
        m_decoder.emplace(encodingFrom(0));
    QByteArray piece;
    if (!readBytes(piece)) {
        const qsizetype before = into.size();
        m_decoder->finish(into);
        // Text the decoder still held back counts as one last piece; the call after it returns
        // false because m_done is set.
        return into.size() > before;
    }
    m_decoder->decode(piece, into);
    return true;
}

} // namespace quorvane
