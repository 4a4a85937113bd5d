#pragma once

#include <functional>
#include <QString>

namespace quorvane {

// Lines of our text files as line input reads them: a line ends at CR LF or at a lone CR; a
// lone LF is an ordinary character of its line. A last line without an ending still counts.
// The text comes in pieces from a refill function (see FieldReader). A line longer than
// maxLength gives its first maxLength characters and wasCut(); the rest of it is passed over
// without being kept.
class LineReader {
public:
    using Refill = std::function<bool(QString& into)>;

    LineReader(Refill refill, qsizetype maxLength)
        : m_refill(std::move(refill))
        , m_maxLength(maxLength) {}

    bool atEnd() { return !has(0); }
    // The next line; the empty text when atEnd().
    QString next();
    bool wasCut() const { return m_cut; }

private:
    bool has(qsizetype ahead);

    QString m_text;
    qsizetype m_pos = 0;
    Refill m_refill;
    qsizetype m_maxLength;
    bool m_cut = false;
};

} // namespace quorvane
