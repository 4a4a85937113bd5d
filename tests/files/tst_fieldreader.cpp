/*
 * Feeds text to FieldReader::fields and compares the fields it answers with the list written in
 * each row. QtTest calls fields_data once to fill the table, then fields once per row, where
 * QFETCH picks up that row's text and expected list. Each row fixes one rule: what is skipped or
 * kept around a field, how quotes work, what ends a line, and when a comma or an empty line gives
 * an empty field.
 */
#include "fieldreader.h"

#include <QTest>

namespace quorvane::test {

class tst_FieldReader : public QObject {
    Q_OBJECT
private slots:
    void fields_data();
    void fields();
};

void tst_FieldReader::fields_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty text") << "" << QStringList{};
    QTest::newRow("one line") << "test\r\n" << QStringList{"test"};
    QTest::newRow("last line without line end") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("commas split a line") << "red,green,blue\r\n"
                                         << QStringList{"red", "green", "blue"};
    QTest::newRow("blanks in front skipped") << "   a,  b\r\n" << QStringList{"a", "b"};
    QTest::newRow("tabs in front kept") << "\ta, \tb\r\n" << QStringList{"\ta", "\tb"};
    QTest::newRow("blanks and tabs at the end kept") << "a \t,b  \r\n"
                                                     << QStringList{"a \t", "b  "};
    QTest::newRow("quotes enclose commas") << "\"a,b\",c\r\n" << QStringList{"a,b", "c"};
    QTest::newRow("blanks before and inside quotes") << "  \" a \"\r\n" << QStringList{" a "};
    QTest::newRow("quoted field across a line end")
        << "\"a\r\nb\"\r\nc" << QStringList{"a\r\nb", "c"};
    QTest::newRow("empty quoted field") << "\"\"\r\nx" << QStringList{"", "x"};
    // The closing quote ends the content of the field. What follows it up to the next comma or
    // line end is dropped, so bc is lost and d is still a field of its own.
    QTest::newRow("text after closing quote dropped") << "\"a\"bc,d\r\n" << QStringList{"a", "d"};
    QTest::newRow("text after closing quote up to line end dropped")
        << "\"a\" x\"y\r\nb" << QStringList{"a", "b"};
    QTest::newRow("quote inside unquoted field is ordinary") << "ab\"c,d\"e\r\n"
                                                             << QStringList{"ab\"c", "d\"e"};
    QTest::newRow("unclosed quote runs to end of text")
        << "x,\"a,b\r\nc" << QStringList{"x", "a,b\r\nc"};
    QTest::newRow("empty line is an empty field") << "a\r\n\r\nb\r\n" << QStringList{"a", "", "b"};
    QTest::newRow("line of blanks is an empty field") << "   \r\nb" << QStringList{"", "b"};
    QTest::newRow("only a line end") << "\r\n" << QStringList{""};
    QTest::newRow("two commas in a row") << "a,,b" << QStringList{"a", "", "b"};
    QTest::newRow("comma in front") << ",a" << QStringList{"", "a"};
    QTest::newRow("comma at line end adds no field") << "a,\r\nb\r\n" << QStringList{"a", "b"};
    QTest::newRow("comma and blanks at line end add no field")
        << "a,  \r\nb" << QStringList{"a", "b"};
    QTest::newRow("comma at end of text adds no field") << "a," << QStringList{"a"};
    // The second comma closes an empty field, and like any comma at a line end it opens no further
    // one, so there are two fields and not three.
    QTest::newRow("two commas at line end") << "a,,\r\n" << QStringList{"a", ""};
    QTest::newRow("comma at line end before an empty line")
        << "a,\r\n\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("lone CR ends a line") << "a\rb\r" << QStringList{"a", "b"};
    QTest::newRow("lone LF ends a line") << "a\nb\n" << QStringList{"a", "b"};
    // CR LF is one line end only in that order. LF CR leaves an empty line between its two ends;
    // in CR CR LF the first CR stands alone and the second pairs with the LF.
    QTest::newRow("LF CR is two line ends") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("CR CR LF is two line ends") << "a\r\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("non-ASCII kept") << "caf\u00e9,\u65e5\u672c\r\n"
                                    << QStringList{"caf\u00e9", "\u65e5\u672c"};
}

void tst_FieldReader::fields() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(FieldReader::fields(text), expected);
}

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_FieldReader)
#include "tst_fieldreader.moc"
