#include "textcodec.h"

#include "lineencoder.h"
#include "textdecoder.h"

#include <QStringEncoder>

namespace quorvane {

namespace {

const char* const windows1252 = "windows-1252";

bool isAscii(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool isUtf8(QByteArrayView bytes) {
    Utf8Check check;
    check.feed(bytes);
    return check.valid(true);
}

} // namespace

QByteArray TextCodec::encodeLines(const QStringList& lines) {
    LineEncoder encoder;
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    encoder.reserve(size);
    for (const QString& line : lines)
        encoder.appendLine(QStringView(line));
    return encoder.bytes();
}

QByteArray TextCodec::encodeText(const QString& text) {
    if (QtPrivate::isAscii(QStringView(text)))
        return text.toLatin1();
    QStringEncoder encoder(windows1252, QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    // A character without a byte, or bytes that also form valid UTF-8 and so would read back
    // as something else, make the file UTF-8.
    if (!encoder.isValid() || encoder.hasError() || isUtf8(bytes)) {
        // A text that begins with U+FEFF gets a byte-order mark before it, which reading
        // drops, so that the character itself stays.
        if (text.startsWith(QChar(0xFEFF)))
            return "\xEF\xBB\xBF" + text.toUtf8();
        return text.toUtf8();
    }
    return bytes;
}

QByteArray TextCodec::encode(const QString& text, Encoding encoding) {
    if (encoding == Encoding::Utf8)
        return text.toUtf8();
    QStringEncoder encoder(windows1252, QStringEncoder::Flag::Stateless);
    return encoder.encode(text);
}

// Empty or pure ASCII input counts as Windows-1252, and so does input whose last UTF-8 sequence is
// cut off.
TextCodec::Encoding TextCodec::detect(QByteArrayView bytes) {
    return !isAscii(bytes) && isUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
}

QString TextCodec::decode(QByteArrayView bytes) {
    // A UTF-16 file reads as the UTF-8 of its text, as TextSource gives it.
    if (const std::optional<bool> bigEndian = utf16Mark(bytes)) {
        QByteArray utf8;
        appendUtf16AsUtf8(bytes, *bigEndian, utf8);
        return decode(utf8, Encoding::Utf8);
    }
    return decode(bytes, detect(bytes));
}

QString TextCodec::decode(QByteArrayView bytes, Encoding encoding) {
    QString text;
    TextDecoder decoder(encoding);
    decoder.decode(bytes, text);
    decoder.finish(text);
    return text;
}

} // namespace quorvane
