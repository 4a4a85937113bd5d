#pragma once

#include "textcodec.h"

#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quorvane {

// Whether bytes are valid UTF-8, taken piece by piece.
class Utf8Check {
public:
    void feed(QByteArrayView piece);
    // Whether all fed so far is valid; a sequence cut short counts only at the end.
    bool valid(bool atEnd) const { return m_valid && (!atEnd || m_need == 0); }
    bool sawNonAscii() const { return m_nonAscii; }

private:
    int m_need = 0;             // continuation bytes still to come
    unsigned char m_low = 0x80; // the range the next continuation byte must lie in
    unsigned char m_high = 0xBF;
    bool m_valid = true;
    bool m_nonAscii = false;
};

// Decodes a file's bytes piece by piece, so that no piece is ever large. Windows-1252 maps
// every byte to one character. UTF-8 drops a byte-order mark at the very start; a byte that is
// not part of a valid sequence (possible only past the part of a file its encoding was
// decided by) becomes its Windows-1252 character, so no byte is lost or silently dropped.
class TextDecoder {
public:
    // atFileStart: the first piece is the file's start, where a byte-order mark is dropped.
    explicit TextDecoder(TextCodec::Encoding encoding, bool atFileStart = true)
        : m_encoding(encoding)
        , m_atStart(atFileStart) {}
    void decode(QByteArrayView piece, QString& into);
    // The end of the bytes: a sequence cut short there becomes its bytes' characters.
    void finish(QString& into);

private:
    void decodeUtf8(QByteArrayView bytes, QString& into);

    TextCodec::Encoding m_encoding;
    QByteArray m_pending; // the start of a UTF-8 sequence that the next piece completes
    bool m_atStart;
};

// Whether every byte stands for the character of its own number in encoding, so that the bytes
// read as Latin-1 are already the text.
bool decodesAsLatin1(QByteArrayView bytes, TextCodec::Encoding encoding);

// Whether a file's start is a UTF-16 byte-order mark: nothing when it is not, otherwise whether
// the file is big-endian.
std::optional<bool> utf16Mark(QByteArrayView start);
// The UTF-16 code units of bytes as UTF-8, appended to into. A unit of a pair without its other
// half, and an odd last byte, become U+FFFD.
void appendUtf16AsUtf8(QByteArrayView bytes, bool bigEndian, QByteArray& into);

} // namespace quorvane
