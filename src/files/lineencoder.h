#pragma once

#include <algorithm>
#include <cstring>
#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quorvane {

// Gathers the lines of a file, each ended by CR LF, and gives the file's bytes in the
// encoding TextCodec chooses for them. Lines stay bytes for as long as they are ASCII, the
// usual case, so a large save touches each text once.
class LineEncoder {
public:
    void reserve(qsizetype characters);
    // Inline, as a large save appends many short lines.
    void appendLine(QStringView line) {
        if (!m_plain || !appendAscii(line))
            appendAny(line);
    }
    // An 8-bit line, as a list keeps it.
    void appendLine(QLatin1StringView line);
    // An 8-bit line known to be ASCII: a copy of its bytes.
    void appendAsciiLine(QLatin1StringView line) {
        const qsizetype n = line.size();
        if (!m_plain || m_ascii.size() - m_size < n + 2) {
            appendLine(line);
            return;
        }
        char* const out = m_ascii.data() + m_size;
        std::memcpy(out, line.data(), static_cast<std::size_t>(n));
        out[n] = '\r';
        out[n + 1] = '\n';
        m_size += n + 2;
    }
    QByteArray bytes();
    void clear();

private:
    // An ASCII line that fits in the room left; false, with nothing changed, for any other.
    bool appendAscii(QStringView line);
    void appendAny(QStringView line);
    // Leaves the ASCII bytes for the text, for a line that is not ASCII.
    void becomeText();

    QByteArray m_ascii; // every line so far, while all are ASCII: m_size bytes in use
    qsizetype m_size = 0;
    QString m_text; // every line so far, once one is not
    bool m_plain = true;
};

inline bool LineEncoder::appendAscii(QStringView line) {
    const qsizetype n = line.size();
    if (m_ascii.size() - m_size < n + 2)
        return false;
    char* const out = m_ascii.data() + m_size;
    const char16_t* const in = line.utf16();
    char16_t seen = 0;
#ifdef __SSE2__
    if (n >= 8) {
        // Eight characters at a time, the last eight overlapping the ones before where the
        // length is no multiple of eight: few branches for lines of every length.
        __m128i all = _mm_setzero_si128();
        for (qsizetype i = 0;; i += 8) {
            i = std::min(i, n - 8);
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
            all = _mm_or_si128(all, chars);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(chars, chars));
            if (i == n - 8)
                break;
        }
        const __m128i high = _mm_and_si128(all, _mm_set1_epi16(static_cast<short>(0xFF80)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
            return false;
    } else
#endif
    {
        for (qsizetype i = 0; i < n; ++i) {
            seen |= in[i];
            out[i] = static_cast<char>(in[i]);
        }
    }
    if (seen >= 0x80)
        return false;
    out[n] = '\r';
    out[n + 1] = '\n';
    m_size += n + 2;
    return true;
}

} // namespace quorvane
