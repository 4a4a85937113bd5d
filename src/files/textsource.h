#pragma once

#include "textdecoder.h"

#include <optional>
#include <QString>

namespace quorvane {

// The text of one of our files, read and decoded in pieces of 64 KiB, so that a reader can stop
// at any point and never holds more than it keeps. Only a regular file is read (a symbolic link
// to one counts): it is opened without blocking and its type is checked on the open descriptor,
// so a FIFO or device swapped in after a check can neither hang nor feed the reader. A file is
// read to its end whatever size it gives, and at most ReadPastSizeBytes past the size it had
// when opened: one that grows meanwhile cannot keep a load going.
//
// A file that begins with a UTF-16 byte-order mark (little- or big-endian) is UTF-16: its bytes
// are handed on as UTF-8, so that every reader takes it as a UTF-8 file (whose byte-order mark
// it drops). A code unit that is half of a pair without its other half, or a last odd byte,
// becomes U+FFFD, which a save can write.
class TextSource {
public:
    TextSource() = default;
    ~TextSource();
    TextSource(const TextSource&) = delete;
    TextSource& operator=(const TextSource&) = delete;

    // False when path is empty or names no readable regular file; error() then says why (an
    // errno value; EINVAL for something other than a regular file).
    bool open(const QString& path);
    int error() const { return m_error; }

    // Appends the next piece of text; false once the file is used up or a read failed.
    bool readPiece(QString& into);
    // Appends the next piece of the file's bytes as they are (UTF-8 for a UTF-16 file), for a
    // reader that decodes only what needs it (see encodingFrom()); false once the file is used
    // up or a read failed. A reader takes one or the other: readPiece() decodes what this
    // gives.
    bool readBytes(QByteArray& into);
    // The file's encoding, decided once by its start, as readPiece() decodes it; the bytes
    // before firstNonAscii are known to be ASCII, so only the rest of the start is checked
    // (none at all for a file whose start is ASCII throughout).
    TextCodec::Encoding encodingFrom(qint64 firstNonAscii);
    bool failed() const { return m_failed; }
    // Bytes of the file itself, whatever it is encoded in.
    qint64 bytesRead() const { return m_offset; }

private:
    enum class Utf16 { No, LittleEndian, BigEndian };

    bool readRaw(QByteArray& into);
    bool readUtf16(QByteArray& into);

    int m_fd = -1;
    qint64 m_size = 0;  // as the file gave it when opened
    qint64 m_limit = 0; // the offset reading stops at, if the file reaches that far
    qint64 m_offset = 0;
    Utf16 m_utf16 = Utf16::No;
    QByteArray m_pendingUtf16; // the start of a code unit or pair that the next piece completes
    int m_error = 0;
    bool m_failed = false;
    bool m_done = false;
    std::optional<TextCodec::Encoding> m_encoding;
    std::optional<TextDecoder> m_decoder;
};

} // namespace quorvane
