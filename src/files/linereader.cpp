#include "linereader.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quorvane {

bool LineReader::has(qsizetype ahead) {
    while (m_pos + ahead >= m_text.size()) {
        if (m_lastInText) {
            m_kept = QString(m_text.constData() + m_lastStart, m_lastSize);
            m_lastInText = false;
        }
        m_text.remove(0, m_pos);
        m_pos = 0;
        if (!m_refill(m_text))
            return ahead < m_text.size();
    }
    return true;
}

QString LineReader::next() {
    m_cut = false;
    // Mostly the whole line and its CR are at hand: the line is then made at its exact size.
    if (has(0)) {
        const qsizetype cr = m_text.indexOf(u'\r', m_pos);
        if (cr >= 0 && cr - m_pos <= m_maxLength) {
            // An empty line stays a null text, as the general path gives it.
            QString line = cr > m_pos ? QString(m_text.constData() + m_pos, cr - m_pos) : QString();
            m_pos = cr + 1;
            if (has(0) && m_text.at(m_pos) == u'\n')
                ++m_pos;
            return line;
        }
    }
    return assemble();
}

namespace {

// Where the first CR at or after from stands in text, or -1: most lines are short, so the
// search is inline, eight characters at a time.
qsizetype findCr(const QString& text, qsizetype from) {
    const auto* data = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype size = text.size();
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi16('\r');
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        if (const int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(units, cr)))
            return i + __builtin_ctz(static_cast<unsigned>(hits)) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == u'\r')
            return i;
    }
    return -1;
}

} // namespace

QStringView LineReader::nextView() {
    m_cut = false;
    if (has(0)) {
        const qsizetype cr = findCr(m_text, m_pos);
        if (cr >= 0 && cr - m_pos <= m_maxLength) {
            m_lastInText = true;
            m_lastStart = m_pos;
            m_lastSize = cr - m_pos;
            m_pos = cr + 1;
            if (has(0) && m_text.at(m_pos) == u'\n')
                ++m_pos;
            return lastView();
        }
    }
    QString line = assemble();
    if (m_cut)
        return {};
    m_lastInText = false;
    m_kept = std::move(line);
    return m_kept;
}

int LineReader::nextViews(QStringView* out, int max, QStringView stop) {
    int got = 0;
    while (got < max && m_pos < m_text.size()) {
        const qsizetype cr = findCr(m_text, m_pos);
        // Whether an LF follows a CR at the end is not known before the next piece.
        if (cr < 0 || cr + 1 >= m_text.size() || cr - m_pos > m_maxLength)
            break;
        m_lastInText = true;
        m_lastStart = m_pos;
        m_lastSize = cr - m_pos;
        m_pos = cr + 1;
        if (m_text.constData()[m_pos] == u'\n')
            ++m_pos;
        out[got] = QStringView(m_text.constData() + m_lastStart, m_lastSize);
        if (out[got++] == stop)
            break;
    }
    if (got > 0)
        m_cut = false;
    return got;
}

QString LineReader::assemble() {
    QString line;
    bool keeping = true;
    while (has(0)) {
        const qsizetype cr = m_text.indexOf(u'\r', m_pos);
        const qsizetype end = cr < 0 ? m_text.size() : cr;
        if (keeping) {
            const qsizetype room = m_maxLength - line.size();
            if (end - m_pos > room) {
                line.append(QStringView(m_text).sliced(m_pos, room));
                if (!line.isEmpty() && line.back().isHighSurrogate())
                    line.chop(1);
                m_cut = true;
                keeping = false;
            } else {
                line.append(QStringView(m_text).sliced(m_pos, end - m_pos));
            }
        }
        m_pos = end;
        if (cr >= 0) {
            ++m_pos;
            if (has(0) && m_text.at(m_pos) == u'\n')
                ++m_pos;
            break;
        }
    }
    return line;
}

} // namespace quorvane
