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
    // The next line in place, without a string of its own where the line lies in one piece:
    // valid until the next call of next() or nextView(). A line that is cut (wasCut()) gives
    // the empty text and leaves lastView() as it was.
    QStringView nextView();
    // The line nextView() last gave; valid as long as that.
    QStringView lastView() const {
        return m_lastInText ? QStringView(m_text).sliced(m_lastStart, m_lastSize)
                            : QStringView(m_kept);
    }
    bool wasCut() const { return m_cut; }
    // As nextView() for each of the next lines that lie whole in the text at hand, up to max of
    // them and up to and including one equal to stop; without reading more. Returns how many
    // were put in out (0: the next line needs nextView()). Every one stays valid until the
    // next call of any of these.
    int nextViews(QStringView* out, int max, QStringView stop);

private:
    bool has(qsizetype ahead);
    // A line that spans pieces or is too long, put together.
    QString assemble();

    QString m_text;
    qsizetype m_pos = 0;
    Refill m_refill;
    qsizetype m_maxLength;
    bool m_cut = false;
    // Where the line nextView() last gave lies in m_text, or kept in a string of its own once
    // m_text moves on.
    bool m_lastInText = false;
    qsizetype m_lastStart = 0;
    qsizetype m_lastSize = 0;
    QString m_kept;
};

} // namespace quorvane
