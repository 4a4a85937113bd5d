/*
 * Gathers lines in a byte buffer while they are ASCII and moves everything to UTF-16 text at the
 * first line that is not; only clear() goes back. The buffer's size is the room it has, and m_size
 * is how much of it holds lines.
 */
#include "lineencoder.h"

#include "textcodec.h"

#include <algorithm>

namespace quorvane {

void LineEncoder::reserve(qsizetype characters) {
    // Resized rather than reserved, since the append calls measure their room by size().
    if (m_plain && m_ascii.size() < characters)
        m_ascii.resize(characters);
    else
        m_text.reserve(characters);
}

void LineEncoder::appendAny(QStringView line) {
    if (m_plain) {
        const qsizetype needed = m_size + line.size() + 2;
        // With 10 bytes in use, a line of 5 needs 17; a buffer of 12 then grows to 24, the larger
        // of 17 and twice 12.
        if (m_ascii.size() < needed)
            m_ascii.resize(std::max(needed, 2 * m_ascii.size()));
        char* out = m_ascii.data() + m_size;
        char16_t seen = 0;
        const char16_t* in = line.utf16();
        for (qsizetype i = 0; i < line.size(); ++i) {
            seen |= in[i];
            out[i] = static_cast<char>(in[i]);
        }
        out[line.size()] = '\r';
        out[line.size() + 1] = '\n';
        // The line was copied before it was known to be ASCII. If it is not, m_size has not moved,
        // so becomeText() leaves those bytes out and the line is added again from its source.
        if (seen < 0x80) {
            m_size = needed;
            return;
        }
        becomeText();
    }
    m_text += line;
    m_text += QLatin1String("\r\n");
}

void LineEncoder::becomeText() {
    m_text = QString::fromLatin1(m_ascii.constData(), m_size);
    m_ascii.clear();
    m_size = 0;
    m_plain = false;
}

void LineEncoder::appendLine(QLatin1StringView line) {
    if (m_plain) {
        const qsizetype n = line.size();
        const qsizetype needed = m_size + n + 2;
        if (m_ascii.size() < needed)
            m_ascii.resize(std::max(needed, 2 * m_ascii.size()));
        char* out = m_ascii.data() + m_size;
        const auto* in = reinterpret_cast<const uchar*>(line.data());
        uchar seen = 0;
        for (qsizetype i = 0; i < n; ++i)
            seen |= in[i];
        if (seen < 0x80) {
            std::copy_n(line.data(), n, out);
            out[n] = '\r';
            out[n + 1] = '\n';
            m_size = needed;
            return;
        }
        becomeText();
    }
    m_text += line;
    m_text += QLatin1String("\r\n");
}

QByteArray LineEncoder::bytes() {
    if (!m_plain)
        return TextCodec::encodeText(m_text);
    m_ascii.resize(m_size); // keeps the buffer: shrinking never reallocates
    return m_ascii;
}

void LineEncoder::clear() {
    m_ascii.clear();
    m_text.clear();
    m_size = 0;
    m_plain = true;
}

} // namespace quorvane
