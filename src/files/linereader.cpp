#include "linereader.h"

namespace quorvane {

bool LineReader::has(qsizetype ahead) {
    while (m_pos + ahead >= m_text.size()) {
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
