#pragma once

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
// The reader keeps a view of the text: the text must outlive it.
class FieldReader {
public:
    explicit FieldReader(QStringView text)
        : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    // The next field; the empty text when atEnd().
    QString next();

    static QStringList fields(QStringView text);

private:
    bool isLineEnd(qsizetype at) const;
    // The position of the first comma or line end from the given one on, or the end.
    qsizetype separatorFrom(qsizetype from) const;
    void skipLineEnd();
    void skipSeparator();

    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace quorvane
