#include "lineencoder.h"

#include "textcodec.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quorvane {

namespace {

// The buffer the last save on this thread let go of, for the next: a fresh one costs a page
// fault for each 4 KiB it fills, which in a large save is a good part of making its lines.
thread_local QByteArray spare;

} // namespace

void LineEncoder::reserve(qsizetype characters) {
    if (m_plain && m_ascii.size() < characters) {
        if (m_size == 0 && spare.capacity() >= characters)
            m_ascii = std::exchange(spare, QByteArray());
        m_ascii.resize(characters);
    } else {
        m_text.reserve(characters);
    }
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

// A list's run keeps its texts one after another, so a save hands over stretches of lines
// whose bytes are contiguous: copied with one room check for the stretch and, where the
// stretch holds the bytes, a fixed-width move a line, without a branch on each length.
void LineEncoder::appendLines(const ItemText* first, const ItemText* last) {
    while (first != last) {
        const ItemText* stop = first;
        const char* end = nullptr;
        qsizetype bytes = 0;
        for (; stop != last && stop->isAscii(); ++stop) {
            const QLatin1StringView text = stop->latin1();
            if (stop != first && text.data() != end)
                break;
            end = text.data() + text.size();
            bytes += text.size() + 2;
        }
        if (stop == first || !m_plain) {
            appendLine(*first++);
            continue;
        }
        appendPacked(first, stop, end, bytes);
        first = stop;
    }
}

void LineEncoder::appendPacked(const ItemText* first, const ItemText* last, const char* end,
                               qsizetype bytes) {
    constexpr qsizetype Wide = 16;
    // A fixed-width move may write up to Wide bytes past the line: room for that too.
    const qsizetype needed = m_size + bytes + Wide;
    if (m_ascii.size() < needed)
        m_ascii.resize(std::max(needed, 2 * m_ascii.size()));
    char* out = m_ascii.data() + m_size;
    for (; first != last; ++first) {
        const char* const in = first->latin1().data();
        const qsizetype n = first->size();
        // What the move takes past the line is the next lines' bytes, overwritten next.
        if (n <= Wide && end - in >= Wide)
            std::memcpy(out, in, Wide);
        else if (n > 0)
            std::memcpy(out, in, static_cast<std::size_t>(n));
        out[n] = '\r';
        out[n + 1] = '\n';
        out += n + 2;
    }
    m_size = out - m_ascii.data();
}

QByteArray LineEncoder::bytes() {
    if (!m_plain)
        return TextCodec::encodeText(m_text);
    m_ascii.resize(m_size); // keeps the buffer: shrinking never reallocates
    return m_ascii;
}

void LineEncoder::clear() {
    // Kept only where nothing shares it, as a shared one would be copied on its next use.
    if (m_ascii.isDetached() && m_ascii.capacity() > spare.capacity()) {
        m_ascii.resize(0);
        spare = std::move(m_ascii);
    }
    m_ascii.clear();
    m_text.clear();
    m_size = 0;
    m_plain = true;
}

} // namespace quorvane
