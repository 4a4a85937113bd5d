#include "textcodec.h"

#include <QStringDecoder>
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
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

} // namespace

TextCodec::Encoding TextCodec::encodingFor(const QStringList& lines) {
    QStringEncoder encoder(windows1252, QStringEncoder::Flag::Stateless);
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += encoder.encode(line);
        bytes += "\r\n";
    }
    if (encoder.hasError() || !encoder.isValid())
        return Encoding::Utf8;
    // Bytes that also form valid UTF-8 would be read back as UTF-8, as something else.
    if (!isAscii(bytes) && isUtf8(bytes))
        return Encoding::Utf8;
    return Encoding::Windows1252;
}

QByteArray TextCodec::encode(const QString& text, Encoding encoding) {
    if (encoding == Encoding::Utf8)
        return text.toUtf8();
    QStringEncoder encoder(windows1252, QStringEncoder::Flag::Stateless);
    return encoder.encode(text);
}

TextCodec::Encoding TextCodec::detect(QByteArrayView bytes) {
    return !isAscii(bytes) && isUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1252;
}

QString TextCodec::decode(QByteArrayView bytes) {
    return decode(bytes, detect(bytes));
}

QString TextCodec::decode(QByteArrayView bytes, Encoding encoding) {
    if (encoding == Encoding::Utf8)
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(windows1252, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace quorvane
