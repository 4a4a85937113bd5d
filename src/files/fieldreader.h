#pragma once

#include <functional>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace quorvane {

// Reads comma-separated fields from decoded file text, one at a time, as the list-file and
// paired-list readers take them:
//
// - Commas and line ends separate fields. CR LF is one line end; a CR or an LF on its own is
//   one line end as well.
// - Blanks (U+0020) in front of a field are skipped; tabs in front are kept.
// - A field that begins with a double quote runs to the next double quote, across commas and
//   line ends; the quotes are dropped. Whatever follows the closing quote up to the next
//   separator is dropped too. A quote that is never closed runs to the end of the text.
// - Any other field runs up to the next comma or line end and keeps everything in it: blanks
//   and tabs at its end, and double quotes inside it.
// - An empty line, or the place between two commas, is one empty field. A comma followed by
//   nothing but blanks up to the line end (or the end of the text) adds no empty field after
//   it.
// - The end of the text ends the last field; empty text holds no field at all, and a text
//   that ends with a line end holds no empty field after it.
//
// The text comes whole, or in pieces from a refill function; then a field may span pieces and
// the reader keeps only the piece it is in. A field longer than its maximum length gives its
// first characters up to that length and wasCut() says so; the rest of it is passed over
// without being kept.
class FieldReader {
public:
    // Appends the next piece of text; false when there is no more.
    using Refill = std::function<bool(QString& into)>;

    explicit FieldReader(QStringView text);
    FieldReader(Refill refill, qsizetype maxLength);

    bool atEnd() { return !has(0); }
    // The next field; the empty text when atEnd().
    QString next();
    // Whether the field that next() gave last was longer than the maximum and cut.
    bool wasCut() const { return m_cut; }

    static QStringList fields(QStringView text);

private:
    // Whether the text holds the character `ahead` places after the read position, reading
    // more as needed.
    bool has(qsizetype ahead);
    QChar at(qsizetype ahead) const { return m_text.at(m_pos + ahead); }
    // Takes the characters up to the first stop character (not consumed) or the end, keeping
    // at most `keep` of them in value.
    bool takeUntil(QString* value, bool quoteOnly);
    void skipBlanks();
    void skipLineEnd();
    void skipSeparator();

    QString m_text;
    qsizetype m_pos = 0;
    Refill m_refill;
    qsizetype m_maxLength;
    bool m_cut = false;
};

} // namespace quorvane
