#include "fieldreader.h"

namespace quorvane {

namespace {

constexpr QChar blank = u' ';
constexpr QChar comma = u',';
constexpr QChar quote = u'"';

} // namespace

bool FieldReader::isLineEnd(qsizetype at) const {
    return at < m_text.size() && (m_text[at] == u'\r' || m_text[at] == u'\n');
}

// A plain loop over the code units: fields are scanned a character at a time, and a file can
// hold millions of them.
qsizetype FieldReader::separatorFrom(qsizetype from) const {
    const char16_t* const begin = m_text.utf16();
    const char16_t* const end = begin + m_text.size();
    const char16_t* at = begin + from;
    while (at != end && *at != u',' && *at != u'\r' && *at != u'\n')
        ++at;
    return at - begin;
}

void FieldReader::skipLineEnd() {
    if (m_pos < m_text.size() && m_text[m_pos] == u'\r') {
        ++m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == u'\n')
            ++m_pos;
    } else if (m_pos < m_text.size() && m_text[m_pos] == u'\n') {
        ++m_pos;
    }
}

// Consumes the comma or line end at the current position, if any.
void FieldReader::skipSeparator() {
    if (atEnd())
        return;
    if (m_text[m_pos] != comma) {
        skipLineEnd();
        return;
    }
    ++m_pos;
    qsizetype after = m_pos;
    while (after < m_text.size() && m_text[after] == blank)
        ++after;
    if (after == m_text.size()) {
        m_pos = after;
    } else if (isLineEnd(after)) {
        m_pos = after;
        skipLineEnd();
    }
}

QString FieldReader::next() {
    while (m_pos < m_text.size() && m_text[m_pos] == blank)
        ++m_pos;
    if (atEnd())
        return {};

    QString value;
    if (m_text[m_pos] == quote) {
        const qsizetype start = m_pos + 1;
        const qsizetype close = m_text.indexOf(quote, start);
        if (close < 0) {
            value = m_text.sliced(start).toString();
            m_pos = m_text.size();
            return value;
        }
        value = m_text.sliced(start, close - start).toString();
        m_pos = separatorFrom(close + 1);
    } else {
        const qsizetype start = m_pos;
        m_pos = separatorFrom(start);
        value = m_text.sliced(start, m_pos - start).toString();
    }
    skipSeparator();
    return value;
}

QStringList FieldReader::fields(QStringView text) {
    QStringList out;
    FieldReader reader(text);
    while (!reader.atEnd())
        out.append(reader.next());
    return out;
}

} // namespace quorvane
