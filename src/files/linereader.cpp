#include "linereader.h"

#include "textdecoder.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quorvane {

namespace {

// Most lines are short: the search is inline, sixteen bytes at a time, and tells on the way
// whether the line is ASCII.
[[gnu::always_inline]] inline LineReader::Scan scanBytes(const char* data, qsizetype size,
                                                         qsizetype from) {
    qsizetype i = from;
    unsigned high = 0;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const auto nonAscii = static_cast<unsigned>(_mm_movemask_epi8(bytes));
        if (const auto hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))) {
            const int at = __builtin_ctz(hits);
            high |= nonAscii & ((1u << at) - 1);
            return {i + at, high == 0};
        }
        high |= nonAscii;
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == '\r')
            return {i, high == 0};
        high |= static_cast<unsigned char>(data[i]) & 0x80u;
    }
    return {-1, high == 0};
}

// Where the CRs and the bytes outside ASCII stand among the 64 bytes from data + from, a bit
// each; bytes past size count as neither. Lines are short, so one look tells the ends of
// several, and the loop over them branches on little but the bits.
struct Block {
    quint64 cr;
    quint64 high;
};

inline Block blockOf(const char* at) {
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r');
    Block b{0, 0};
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
        b.cr |= quint64(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr))))
                << (16 * k);
        b.high |= quint64(static_cast<unsigned>(_mm_movemask_epi8(bytes))) << (16 * k);
    }
    return b;
#else
    Block b{0, 0};
    for (int k = 0; k < 64; ++k) {
        b.cr |= quint64(at[k] == '\r') << k;
        b.high |= quint64(static_cast<unsigned char>(at[k]) >> 7) << k;
    }
    return b;
#endif
}

// The last bytes of a piece, once a piece: out of the loop's way.
[[gnu::noinline]] Block tailBlock(const char* data, qsizetype size, qsizetype from) {
    char tail[64] = {};
    std::copy(data + from, data + size, tail);
    return blockOf(tail);
}

inline Block blockAt(const char* data, qsizetype size, qsizetype from) {
    return from + 64 <= size ? blockOf(data + from) : tailBlock(data, size, from);
}

// Where the first byte outside ASCII stands in bytes (its size when there is none).
qsizetype firstNonAscii(QByteArrayView bytes) {
    return std::find_if(bytes.begin(), bytes.end(),
                        [](char b) { return static_cast<unsigned char>(b) >= 0x80; }) -
           bytes.begin();
}

} // namespace

LineReader::Scan LineReader::scan(qsizetype from) const {
    return scanBytes(m_bytes.constData(), m_bytes.size(), from);
}

void LineReader::start() {
    if (m_started)
        return;
    m_started = true;
    while (m_bytes.size() < 3 && m_refill(m_bytes)) {
    }
    if (m_bytes.startsWith("\xEF\xBB\xBF") && encodingAt(0) == TextCodec::Encoding::Utf8)
        m_pos = 3;
}

bool LineReader::has(qsizetype ahead) {
    while (m_pos + ahead >= m_bytes.size()) {
        keepLast();
        m_bytes.remove(0, m_pos);
        m_offset += m_pos;
        m_pos = 0;
        if (!m_refill(m_bytes))
            return ahead < m_bytes.size();
    }
    return true;
}

TextCodec::Encoding LineReader::encodingAt(qsizetype pos) {
    if (!m_encoding)
        m_encoding = m_encodingOf(m_offset + pos);
    return *m_encoding;
}

ItemText LineReader::lineText(qsizetype from, qsizetype size, bool ascii, QString& into) {
    const char* data = m_bytes.constData() + from;
    if (ascii)
        return ItemText(QLatin1StringView(data, size), true);
    const QByteArrayView bytes(data, size);
    const TextCodec::Encoding encoding = encodingAt(from + firstNonAscii(bytes));
    if (decodesAsLatin1(bytes, encoding))
        return ItemText(QLatin1StringView(data, size));
    const qsizetype at = into.size();
    TextDecoder decoder(encoding, false);
    decoder.decode(bytes, into);
    decoder.finish(into);
    return QStringView(into).sliced(at);
}

ItemText LineReader::decodedView(qsizetype from, qsizetype size, bool& reset) {
    if (!reset) {
        // What the last call decoded goes now; the last line given is kept.
        if (m_lastDecoded) {
            m_kept = m_last.toString();
            setLast(ItemText(m_kept), false);
        }
        // A line decodes to no more characters than it has bytes.
        m_decoded.resize(0);
        m_decoded.reserve(m_bytes.size() - from);
        reset = true;
    }
    return lineText(from, size, false, m_decoded);
}

void LineReader::setLast(ItemText line, bool inBytes) {
    m_last = line;
    m_lastInBytes = inBytes;
    m_lastDecoded = false;
}

void LineReader::keepLast() {
    if (!m_lastInBytes)
        return;
    m_keptBytes = QByteArray(m_last.latin1().data(), m_last.size());
    m_last = ItemText(QLatin1StringView(m_keptBytes), m_last.isAscii());
    m_lastInBytes = false;
}

QString LineReader::next() {
    m_cut = false;
    start();
    // Mostly the whole line and its CR are at hand: the line is then made at its exact size.
    if (has(0)) {
        const Scan s = scan(m_pos);
        if (s.cr >= 0 && s.cr - m_pos <= m_maxLength) {
            // An empty line stays a null text, as the general path gives it.
            QString line;
            if (s.cr > m_pos) {
                QString decoded;
                line = lineText(m_pos, s.cr - m_pos, s.ascii, decoded).toString();
            }
            m_pos = s.cr + 1;
            if (has(0) && m_bytes.at(m_pos) == '\n')
                ++m_pos;
            return line;
        }
    }
    return assemble();
}

ItemText LineReader::nextView() {
    m_cut = false;
    start();
    if (has(0)) {
        const Scan s = scan(m_pos);
        if (s.cr >= 0 && s.cr - m_pos <= m_maxLength) {
            QString decoded;
            const ItemText line = lineText(m_pos, s.cr - m_pos, s.ascii, decoded);
            if (line.isWide()) {
                m_kept = std::move(decoded);
                setLast(ItemText(m_kept), false);
            } else {
                setLast(line, true);
            }
            m_pos = s.cr + 1;
            // The LF may be in the next piece: has() then keeps the line.
            if (has(0) && m_bytes.at(m_pos) == '\n')
                ++m_pos;
            return m_last;
        }
    }
    QString line = assemble();
    if (m_cut)
        return {};
    m_kept = std::move(line);
    setLast(ItemText(m_kept), false);
    return m_last;
}

int LineReader::nextViews(ItemText* out, int max, ItemText stop) {
    if (!m_started)
        return 0;
    int got = 0;
    bool decodedReset = false;
    const char* const data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    const qsizetype maxLength = m_maxLength;
    // In a local rather than m_pos: a store and load of it on every line would wait on each
    // other.
    qsizetype pos = m_pos;
    // The block of 64 bytes that holds pos, the bits before pos cleared from cr; and whether
    // the line at pos holds a byte outside ASCII in the blocks before this one.
    qsizetype base = pos & ~qsizetype(63);
    Block block = blockAt(data, size, base);
    block.cr &= ~quint64(0) << (pos - base);
    bool highBefore = false;
    while (got < max && pos < size) {
        while (block.cr == 0 && base + 64 < size) {
            const qsizetype start = std::max<qsizetype>(pos - base, 0);
            highBefore = highBefore || (block.high >> start) != 0;
            base += 64;
            block = blockAt(data, size, base);
        }
        if (block.cr == 0)
            break;
        const qsizetype cr = base + __builtin_ctzll(block.cr);
        // Whether an LF follows a CR at the end is not known before the next piece; a line of
        // more bytes than characters allowed may still be cut.
        if (cr + 1 >= size || cr - pos > maxLength)
            break;
        const qsizetype start = std::max<qsizetype>(pos - base, 0);
        // The bits from start up to the CR.
        const quint64 within = (block.cr ^ (block.cr - 1)) & (~quint64(0) << start);
        if (!highBefore && (block.high & within) == 0) {
            // An ASCII line is made in place: a view handed back by a call would be written to
            // the stack a field at a time and read back whole, which stalls on every line.
            out[got] = ItemText(QLatin1StringView(data + pos, cr - pos), true);
        } else {
            out[got] = decodedView(pos, cr - pos, decodedReset);
        }
        pos = cr + 1 + (data[cr + 1] == '\n' ? 1 : 0);
        highBefore = false;
        if (pos >= base + 64) {
            base = pos & ~qsizetype(63);
            block = blockAt(data, size, base);
        }
        block.cr &= ~quint64(0) << (pos - base);
        if (out[got++] == stop)
            break;
    }
    m_pos = pos;
    if (got > 0) {
        m_cut = false;
        const bool decoded = out[got - 1].isWide();
        setLast(out[got - 1], !decoded);
        m_lastDecoded = decoded;
    }
    return got;
}

QString LineReader::assemble() {
    QString line;
    bool keeping = true;
    // Made once the line holds a byte that is not ASCII, and kept for the rest of it, as a
    // sequence may go on in the next piece.
    std::optional<TextDecoder> decoder;
    const auto limit = [&] {
        if (line.size() <= m_maxLength)
            return;
        line.truncate(m_maxLength);
        if (!line.isEmpty() && line.back().isHighSurrogate())
            line.chop(1);
        m_cut = true;
        keeping = false;
    };
    bool ended = false;
    while (!ended && has(0)) {
        const Scan s = scan(m_pos);
        const qsizetype end = s.cr < 0 ? m_bytes.size() : s.cr;
        if (keeping) {
            const QByteArrayView bytes(m_bytes.constData() + m_pos, end - m_pos);
            if (s.ascii && !decoder) {
                line.append(QLatin1StringView(bytes));
            } else {
                if (!decoder)
                    decoder.emplace(encodingAt(m_pos + firstNonAscii(bytes)), false);
                decoder->decode(bytes, line);
            }
            limit();
        }
        m_pos = end;
        if (s.cr >= 0) {
            ++m_pos;
            if (has(0) && m_bytes.at(m_pos) == '\n')
                ++m_pos;
            ended = true;
        }
    }
    if (keeping && decoder) {
        decoder->finish(line);
        limit();
    }
    return line;
}

} // namespace quorvane
