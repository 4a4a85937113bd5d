#pragma once

#include "textdecoder.h"

#include <optional>
#include <QString>

namespace quorvane {

// The text of one of our files, read and decoded in pieces of 64 KiB, so that a reader can stop
// at any point and never holds more than it keeps. Only a regular file is read (a symbolic link
// to one counts): it is opened without blocking and its type is checked on the open descriptor,
// so a FIFO or device swapped in after a check can neither hang nor feed the reader. A file is
// read up to the size it had when opened: one that grows meanwhile cannot keep a load going.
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
    // Appends the next piece of the file's bytes as they are, for a reader that decodes only
    // what needs it (see encodingFrom()); false once the file is used up or a read failed.
    // A reader takes one or the other: readPiece() decodes what this gives.
    bool readBytes(QByteArray& into);
    // The file's encoding, decided once by its start, as readPiece() decodes it; the bytes
    // before firstNonAscii are known to be ASCII, so only the rest of the start is checked
    // (none at all for a file whose start is ASCII throughout).
    TextCodec::Encoding encodingFrom(qint64 firstNonAscii);
    bool failed() const { return m_failed; }
    qint64 bytesRead() const { return m_offset; }

private:
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_offset = 0;
    int m_error = 0;
    bool m_failed = false;
    bool m_done = false;
    std::optional<TextCodec::Encoding> m_encoding;
    std::optional<TextDecoder> m_decoder;
};

} // namespace quorvane
