/*
 * Turns file bytes into text, whether they arrive whole or in pieces. Windows-1252 goes byte by
 * byte through a table; UTF-8 is split into valid runs for Qt's decoder, and bytes outside such
 * runs go through the same table. One validity state machine serves both whole-input checks and
 * measuring a single sequence. UTF-16 is first rewritten as UTF-8 bytes, so it needs no text
 * decoder of its own. Pieces must be decoded in file order and then finished, because an
 * incomplete sequence is held back between calls.
 */
#include "textdecoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <QStringDecoder>
#include <utility>

namespace quorvane {

namespace {

const char* const windows1252 = "windows-1252";

// Windows-1252 as a table, made once and checked: every byte has its character.
const std::array<char16_t, 256>& windows1252Table() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> out{};
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = static_cast<char>(b);
        QStringDecoder decoder(windows1252, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(all);
        // Without a full set of 256 characters, each byte maps to its own number, which also keeps
        // text.at(b) within range.
        const bool whole = decoder.isValid() && !decoder.hasError() && text.size() == 256;
        for (int b = 0; b < 256; ++b)
            out[b] = whole ? text.at(b).unicode() : char16_t(b);
        return out;
    }();
    return table;
}

bool isAsciiWord(const char* bytes) {
    std::uint64_t word;
    // The caller must have eight readable bytes at this address; copying them avoids an unaligned
    // read.
    std::memcpy(&word, bytes, sizeof word);
    return (word & 0x8080808080808080u) == 0;
}

void appendWindows1252(QByteArrayView bytes, QString& into) {
    const std::array<char16_t, 256>& table = windows1252Table();
    const qsizetype start = into.size();
    into.resize(start + bytes.size());
    // Taken only after the resize, which may move the string's storage.
    char16_t* out = reinterpret_cast<char16_t*>(into.data()) + start;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        // ASCII stands for itself in the table, so whole words of it are widened directly.
        if (end - p >= 8 && isAsciiWord(p)) {
            for (int k = 0; k < 8; ++k)
                *out++ = char16_t(static_cast<unsigned char>(p[k]));
            p += 8;
            continue;
        }
        *out++ = table[static_cast<unsigned char>(*p++)];
    }
}

// The length of the valid UTF-8 sequence at the start of bytes, 0 when there is none, or -1
// when bytes end before a sequence that is valid so far is complete.
int sequenceLength(QByteArrayView bytes) {
    // Fed a byte at a time, the check shows where the sequence ends: E2 82 AC gives 3, E2 82 alone
    // gives -1, and E2 41 gives 0 at its second byte.
    Utf8Check check;
    for (qsizetype i = 0; i < bytes.size() && i < 4; ++i) {
        check.feed(bytes.sliced(i, 1));
        if (!check.valid(false))
            return 0;
        if (check.valid(true))
            return int(i + 1);
    }
    return bytes.size() < 4 ? -1 : 0;
}

void appendUtf8(char32_t c, QByteArray& into) {
    if (c < 0x80) {
        into += char(c);
    } else if (c < 0x800) {
        into += char(0xC0 | (c >> 6));
        into += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC, for example, becomes E2 82 AC.
        into += char(0xE0 | (c >> 12));
        into += char(0x80 | ((c >> 6) & 0x3F));
        into += char(0x80 | (c & 0x3F));
    } else {
        into += char(0xF0 | (c >> 18));
        into += char(0x80 | ((c >> 12) & 0x3F));
        into += char(0x80 | ((c >> 6) & 0x3F));
        into += char(0x80 | (c & 0x3F));
    }
}

} // namespace

std::optional<bool> utf16Mark(QByteArrayView start) {
    if (start.startsWith("\xFF\xFE"))
        return false;
    if (start.startsWith("\xFE\xFF"))
        return true;
    return std::nullopt;
}

// A leading byte-order mark is converted like any other unit, to EF BB BF, which a UTF-8
// TextDecoder at the file's start then drops.
void appendUtf16AsUtf8(QByteArrayView bytes, bool bigEndian, QByteArray& into) {
    const auto* p = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype units = bytes.size() / 2;
    const auto unit = [&](qsizetype i) -> char16_t {
        return bigEndian ? char16_t(p[2 * i] << 8 | p[2 * i + 1])
                         : char16_t(p[2 * i + 1] << 8 | p[2 * i]);
    };
    // Three bytes a unit are enough: a lone unit takes at most three, and a pair takes four for
    // its two units.
    into.reserve(into.size() + units * 3);
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t u = unit(i);
        if (QChar::isHighSurrogate(u) && i + 1 < units && QChar::isLowSurrogate(unit(i + 1))) {
            appendUtf8(QChar::surrogateToUcs4(u, unit(i + 1)), into);
            ++i;
        } else {
            appendUtf8(QChar::isSurrogate(u) ? char32_t(QChar::ReplacementCharacter) : u, into);
        }
    }
    if (bytes.size() % 2 != 0)
        appendUtf8(QChar::ReplacementCharacter, into);
}

bool decodesAsLatin1(QByteArrayView bytes, TextCodec::Encoding encoding) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    if (encoding == TextCodec::Encoding::Utf8)
        return std::all_of(p, end, [](unsigned char b) { return b < 0x80; });
    const std::array<char16_t, 256>& table = windows1252Table();
    // In Windows-1252, E9 passes because it is U+00E9, but 80 fails because it is U+20AC.
    return std::all_of(p, end, [&](unsigned char b) { return table[b] == b; });
}

void Utf8Check::feed(QByteArrayView piece) {
    const char* p = piece.data();
    const char* const end = p + piece.size();
    for (; p < end; ++p) {
        if (!m_valid)
            return;
        // Plain ASCII, the bulk of most files, is passed over eight bytes at a time.
        if (m_need == 0) {
            // Skipped only between sequences, since an ASCII byte inside one is an error that must
            // be seen.
            while (end - p >= 8 && isAsciiWord(p))
                p += 8;
            if (p == end)
                return;
        }
        const auto b = static_cast<unsigned char>(*p);
        if (m_need > 0) {
            if (b < m_low || b > m_high) {
                m_valid = false;
                return;
            }
            // Only the first continuation byte can have a narrowed range, so the full one is
            // restored for the rest and for the next sequence.
            --m_need;
            m_low = 0x80;
            m_high = 0xBF;
            continue;
        }
        if (b < 0x80)
            continue;
        m_nonAscii = true;
        // C0 and C1 could only begin overlong forms, so they fall through to invalid, as do a
        // stray continuation byte and anything above F4.
        if (b >= 0xC2 && b <= 0xDF) {
            m_need = 1;
        } else if (b == 0xE0) {
            m_need = 2;
            m_low = 0xA0;
        } else if (b == 0xED) {
            m_need = 2; // no surrogates
            m_high = 0x9F;
        } else if (b >= 0xE1 && b <= 0xEF) {
            m_need = 2;
        } else if (b == 0xF0) {
            m_need = 3;
            m_low = 0x90;
        } else if (b >= 0xF1 && b <= 0xF3) {
            m_need = 3;
        } else if (b == 0xF4) {
            m_need = 3; // nothing above U+10FFFF
            m_high = 0x8F;
        } else {
            m_valid = false;
        }
    }
}

void TextDecoder::decode(QByteArrayView piece, QString& into) {
    if (m_encoding == TextCodec::Encoding::Windows1252) {
        appendWindows1252(piece, into);
        return;
    }
    if (m_pending.isEmpty()) {
        decodeUtf8(piece, into);
        return;
    }
    m_pending.append(piece.data(), piece.size());
    // The member is emptied first because decodeUtf8 may store a new remainder in it while still
    // reading these bytes.
    const QByteArray bytes = std::exchange(m_pending, {});
    decodeUtf8(bytes, into);
}

void TextDecoder::finish(QString& into) {
    // A file ending in E2 82 thus ends in U+00E2 and U+201A. Held bytes that only began a
    // byte-order mark come out the same way.
    if (m_encoding == TextCodec::Encoding::Utf8)
        appendWindows1252(std::exchange(m_pending, {}), into);
}

// Runs of valid sequences go to Qt's decoder in one piece; it never sees an invalid byte.
void TextDecoder::decodeUtf8(QByteArrayView bytes, QString& into) {
    if (m_atStart) {
        // Fewer than three bytes that could still become a byte-order mark wait for more; an empty
        // piece also lands here and leaves the start state unchanged.
        if (bytes.size() < 3 && QByteArrayView("\xEF\xBB\xBF").startsWith(bytes)) {
            m_pending = bytes.toByteArray();
            return;
        }
        m_atStart = false;
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
    }
    // A byte-order mark inside the text is a character like any other.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    qsizetype i = 0;
    qsizetype runStart = 0;
    const auto flush = [&](qsizetype end) {
        if (end > runStart)
            into += utf8.decode(bytes.sliced(runStart, end - runStart));
    };
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const int length = sequenceLength(bytes.sliced(i));
        if (length > 0) {
            i += length;
            continue;
        }
        // The valid run before this position must be written first, or the text would come out of
        // order.
        flush(i);
        if (length < 0) {
            // At most three bytes are held, since a fourth would complete the sequence or make it
            // invalid.
            m_pending = bytes.sliced(i).toByteArray();
            return;
        }
        appendWindows1252(bytes.sliced(i, 1), into);
        // Only one byte is given up, so the next may begin a valid sequence: in E2 C3 A9, E2
        // stands alone and C3 A9 still decodes as U+00E9.
        runStart = ++i;
    }
    flush(i);
}

} // namespace quorvane
