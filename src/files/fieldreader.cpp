#include "fieldreader.h"

#include <limits>

namespace quorvane {

namespace {

constexpr QChar blank = u' ';
constexpr QChar comma = u',';
constexpr QChar quote = u'"';

} // namespace

FieldReader::FieldReader(QStringView text)
    : m_text(text.toString())
    , m_maxLength(std::numeric_limits<qsizetype>::max()) {}

FieldReader::FieldReader(Refill refill, qsizetype maxLength)
    : m_refill(std::move(refill))
    , m_maxLength(maxLength) {}

bool FieldReader::has(qsizetype ahead) {
    while (m_pos + ahead >= m_text.size()) {
        if (!m_refill)
            return false;
        // What lies before the read position is done with.
        m_text.remove(0, m_pos);
        m_pos = 0;
        if (!m_refill(m_text))
            return m_pos + ahead < m_text.size();
    }
    return true;
}

// A plain loop over the code units: fields are scanned a character at a time, and a file can
// hold millions of them. Returns whether a stop character was found.
bool FieldReader::takeUntil(QString* value, bool quoteOnly) {
    for (;;) {
        const auto* const begin = reinterpret_cast<const char16_t*>(m_text.utf16());
        const char16_t* const end = begin + m_text.size();
        const char16_t* stop = begin + m_pos;
        if (quoteOnly) {
            while (stop != end && *stop != u'"')
                ++stop;
        } else {
            while (stop != end && *stop != u',' && *stop != u'\r' && *stop != u'\n')
                ++stop;
        }
        const qsizetype found = stop - begin;
        if (value != nullptr) {
            const qsizetype room = m_maxLength - value->size();
            const qsizetype length = found - m_pos;
            if (length > room) {
                m_cut = true;
                value->append(QStringView(m_text).sliced(m_pos, room));
                // Half a surrogate pair is no character.
                if (!value->isEmpty() && value->back().isHighSurrogate())
                    value->chop(1);
                value = nullptr;
            } else {
                value->append(QStringView(m_text).sliced(m_pos, length));
            }
        }
        m_pos = found;
        if (stop != end)
            return true;
        if (!has(0))
            return false;
    }
}

void FieldReader::skipBlanks() {
    while (has(0) && at(0) == blank)
        ++m_pos;
}

void FieldReader::skipLineEnd() {
    if (!has(0))
        return;
    if (at(0) == u'\r') {
        ++m_pos;
        if (has(0) && at(0) == u'\n')
            ++m_pos;
    } else if (at(0) == u'\n') {
        ++m_pos;
    }
}

// Consumes the comma or line end at the read position, if any. Blanks after a comma are
// passed over; when a line end follows them, the comma ends the line's last field.
void FieldReader::skipSeparator() {
    if (!has(0))
        return;
    if (at(0) != comma) {
        skipLineEnd();
        return;
    }
    ++m_pos;
    skipBlanks();
    if (has(0) && (at(0) == u'\r' || at(0) == u'\n'))
        skipLineEnd();
}

QString FieldReader::next() {
    m_cut = false;
    skipBlanks();
    if (!has(0))
        return {};

    QString value;
    if (at(0) == quote) {
        ++m_pos;
        if (!takeUntil(&value, true))
            return value; // a quote never closed runs to the end
        ++m_pos;
        takeUntil(nullptr, false);
    } else {
        takeUntil(&value, false);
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
