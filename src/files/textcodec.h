#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvane {

// The 8-bit text of our files. Files are Windows-1252, one byte a character, as older tools
// wrote them. A text that Windows-1252 cannot hold, or whose bytes would read back as UTF-8,
// is written whole as UTF-8 (no byte-order mark) instead, so that no save loses a character.
// Reading takes a file that is valid UTF-8 with non-ASCII bytes as UTF-8, one that begins with
// a UTF-16 byte-order mark as UTF-16, any other as Windows-1252.
class TextCodec {
public:
    enum class Encoding { Windows1252, Utf8 };

    // The bytes of a file holding these lines, each ended by CR LF, in the encoding they need.
    static QByteArray encodeLines(const QStringList& lines);
    // The bytes of a whole file's text in the encoding it needs.
    static QByteArray encodeText(const QString& text);
    static QByteArray encode(const QString& text, Encoding encoding);
    static Encoding detect(QByteArrayView bytes);
    static QString decode(QByteArrayView bytes);
    static QString decode(QByteArrayView bytes, Encoding encoding);
};

} // namespace quorvane
