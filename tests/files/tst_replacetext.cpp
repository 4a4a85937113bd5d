/*
 * Runs ReplaceText on short strings and checks the returned text, the text changed in place and
 * the number of calls to the yield object. Each row of replaces_data is one run of replaces. The
 * last test passes views into the very string that is being edited.
 */
#include "filehelpers.h"
#include "replacetext.h"

namespace quorvane::test {

class tst_ReplaceText : public QObject {
    Q_OBJECT
private slots:
    void replaces_data();
    void replaces();
    void partsOfTheTextItself();
};

// The yields column equals the number of hits replaced, so it is 0 when nothing is found.
void tst_ReplaceText::replaces_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("yields");

    // The search goes on behind the inserted text. Starting again inside it would find a new a
    // each time and never end.
    QTest::newRow("replacement holding find does not run on") << "aXa"
                                                              << "a"
                                                              << "aa"
                                                              << "aaXaa" << 2;
    QTest::newRow("case ignored, rest keeps its case") << "ABCabc"
                                                       << "b"
                                                       << ""
                                                       << "ACac" << 2;
    QTest::newRow("no hit, no yield") << "hello"
                                      << "z"
                                      << "y"
                                      << "hello" << 0;
    // An empty string would match at every position, so it has to count as no hit.
    QTest::newRow("empty find") << "abc"
                                << ""
                                << "x"
                                << "abc" << 0;
    QTest::newRow("empty text") << ""
                                << "a"
                                << "b"
                                << "" << 0;
    // The first two characters become b, and the search goes on at the third, where a single a is
    // left.
    QTest::newRow("hits do not overlap") << "aaa"
                                         << "aa"
                                         << "b"
                                         << "ba" << 1;
    QTest::newRow("suffix in mixed case, middle and end") << "x@MailBox.EXAMPLE.y@mailbox.example"
                                                          << "@mailbox.example"
                                                          << ""
                                                          << "x.y" << 2;
    QTest::newRow("longer replacement") << "FooBAR"
                                        << "bar"
                                        << "bazooka"
                                        << "Foobazooka" << 1;
    QTest::newRow("shorter replacement between hits") << "xABy-abz"
                                                      << "ab"
                                                      << "#"
                                                      << "x#y-#z" << 2;
    QTest::newRow("whole text") << "Ab"
                                << "aB"
                                << ""
                                << "" << 1;
}

void tst_ReplaceText::replaces() {
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QFETCH(int, yields);

    ScriptedYield yield;
    const QString before = text; // shares the characters: an edit in place must not reach it
    // Built from pointer and length, this is a real copy with characters of its own, so it can
    // show whether the shared ones were changed.
    const QString original = QString(before.constData(), before.size());
    const QString result = ListTools::ReplaceText(text, find, replacement, yield);
    QCOMPARE(result, expected);
    // The argument itself must hold the result too, not only the return value.
    QCOMPARE(text, expected);
    QCOMPARE(yield.calls, yields);
    QCOMPARE(before, original);
}

// What to find, or what to put in its place, may be a part of the text itself.
void tst_ReplaceText::partsOfTheTextItself() {
    QString text = "abXab";
    ScriptedYield yield;
    // The view points into the characters being replaced, so its content must not be lost when the
    // first hit is removed.
    QCOMPARE(ListTools::ReplaceText(text, QStringView(text).first(2), u"", yield), QString("X"));
    // The call above left only X in the text, so it is set again before the next view is taken.
    text = "abXab";
    QCOMPARE(ListTools::ReplaceText(text, u"X", QStringView(text).first(1), yield),
             QString("abaab"));
}

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_ReplaceText)
#include "tst_replacetext.moc"
