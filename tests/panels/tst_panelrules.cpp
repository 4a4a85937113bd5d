/*
 * Checks the list rules that panels share by filling in-memory lists and comparing what PanelRules
 * returns with literal expectations. One half covers the drag payload, where selected rows become
 * text and the text is turned back into items; the other covers searching, joining a list into one
 * text, and keeping two lists' current rows in step. Tests with a partner slot ending in _data run
 * once per row of its table, and the column names must match the QFETCH names. Only the last test
 * builds a window, because the stepping depends on the panel's wiring.
 */
#include "listhelpers.h"
#include "memorylistbox.h"
#include "memorywindow.h"
#include "panelrules.h"

#include <algorithm>
#include <QTest>

namespace quorvane::test {

namespace {

// Appends in the given order, so a text's position in items is the row number that the payload
// tests rely on.
void fillList(ListBox& list, const QStringList& items) {
    for (const QString& item : items)
        list.AddItem(item);
}

} // namespace

// The panels' rules on lists alone, without a window.
class tst_PanelRules : public QObject {
    Q_OBJECT
private slots:
    void payloadRoundTrip_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("payload");
        QTest::newRow("nothing") << QList<int>{} << "";
        QTest::newRow("one") << QList<int>{2} << "2";
        QTest::newRow("ascending whatever the order of selection") << QList<int>{3, 0} << "0|3";
    }
    void payloadRoundTrip() {
        QFETCH(QList<int>, selected);
        QFETCH(QString, payload);
        // Extended selection lets several rows be selected at once, which the two-row case needs.
        MemoryListBox source(QStringLiteral("List5"),
                             {.multiSelect = ListBox::MultiSelectMode::Extended});
        fillList(source, {"a", "b", "c", "d"});
        for (int row : selected)
            source.setSelected(static_cast<ListBox::Index>(row), true);
        QCOMPARE(PanelRules::dragPayload(source), payload);
        QStringList named;
        // The payload lists rows upwards, so the expected texts must too: {3, 0} becomes {0, 3},
        // giving "a", "d".
        std::sort(selected.begin(), selected.end());
        for (int row : selected)
            named << source.List(static_cast<ListBox::Index>(row));
        QCOMPARE(PanelRules::itemsNamedBy(payload, source), named);
    }

    void payloadPieces_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("repeats kept, in payload order") << "2|0|2" << QStringList{"c", "a", "c"};
        QTest::newRow("leading zeros") << "002" << QStringList{"c"};
        QTest::newRow("empty pieces") << "||1|" << QStringList{"b"};
        // The list has rows 0 to 2, so 3 is dropped without spoiling the valid 1 after it.
        QTest::newRow("past the end") << "3|1" << QStringList{"b"};
        // QString's own number conversion accepts a plus sign and surrounding blanks, so using it
        // unguarded would turn "+1" and " 1" into row 1. A piece counts only if it consists of
        // digits alone.
        QTest::newRow("signs and blanks") << "+1|-1| 1|1 " << QStringList{};
        // Twenty nines exceed even an unsigned 64-bit integer; the piece must be dropped, not
        // wrapped round to some valid row.
        QTest::newRow("too big for an index") << "99999999999999999999" << QStringList{};
        QTest::newRow("foreign text") << "drag n drop" << QStringList{};
        // An Arabic-Indic one: QChar::isDigit accepts it, so a digit test must be limited to 0 to
        // 9.
        QTest::newRow("other digits") << "١" << QStringList{};
    }
    void payloadPieces() {
        QFETCH(QString, payload);
        QFETCH(QStringList, named);
        MemoryListBox source(QStringLiteral("List5"));
        fillList(source, {"a", "b", "c"});
        QCOMPARE(PanelRules::itemsNamedBy(payload, source), named);
    }

    void searchKeepsListOrderAndSkipsEmptyItems() {
        MemoryListBox source(QStringLiteral("List5"));
        fillList(source, {"Beta", "", "alpha", "ALPHABET", "gamma"});
        QCOMPARE(PanelRules::searchMatches(source, "ALPHA"), (QStringList{"alpha", "ALPHABET"}));
        // An empty search text matches every item except the empty one, which is never a result.
        QCOMPARE(PanelRules::searchMatches(source, ""),
                 (QStringList{"Beta", "alpha", "ALPHABET", "gamma"}));
        QCOMPARE(PanelRules::searchMatches(source, "delta"), QStringList{});
    }

    // With the list the matches go to, those it holds already (ignoring case) are left out, and
    // nothing else: texts that repeat in the source and are not held stay, each of them.
    void searchLeavesOutWhatTheTargetHolds() {
        MemoryListBox source(QStringLiteral("List5"));
        fillList(source, {"Beta", "alpha", "beta", "ALPHA", "gamma", "alpha"});
        // An index in the target may change how held texts are looked up, but never the result, so
        // both kinds must give the same list.
        for (const bool indexed : {false, true}) {
            MemoryListBox target(QStringLiteral("List6"), {.keepsSearchIndex = indexed});
            fillList(target, {"BETA", "delta"});
            QCOMPARE(PanelRules::searchMatches(source, "", &target),
                     (QStringList{"alpha", "ALPHA", "gamma", "alpha"}));
            // "et" matches only "Beta" and "beta", and the target's "BETA" rules out both.
            QCOMPARE(PanelRules::searchMatches(source, "et", &target), QStringList{});
        }
    }

    // A source of several runs, the target holding every third of its items in other letter
    // case and some items of its own: the others come out, in list order, however the source
    // and the matches are cut into stretches.
    void searchOfLongListsLeavesOutWhatTheTargetHolds() {
        MemoryListBox source(QStringLiteral("List5"));
        QStringList expected;
        QStringList heldTexts;
        for (int i = 0; i < 2500; ++i) {
            // The number makes each text unique, and the umlaut on every seventh item makes the
            // held check fold letters beyond ASCII.
            const QString item = i % 7 == 0 ? QStringLiteral("\u00c4pfel %1").arg(i)
                                            : QStringLiteral("item %1").arg(i);
            source.AddItem(item);
            // Being held is tested first because it outweighs a match: 12 contains "1" but is held
            // as "ITEM 12", while 1 and 14 are expected and 2 is neither.
            if (i % 3 == 0)
                heldTexts << item.toUpper();
            else if (item.contains(QLatin1String("1")))
                expected << item;
        }
        for (const bool indexed : {false, true}) {
            MemoryListBox target(QStringLiteral("List6"), {.keepsSearchIndex = indexed});
            fillList(target, heldTexts);
            target.AddItem(QStringLiteral("not in the source"));
            QCOMPARE(PanelRules::searchMatches(source, "1", &target), expected);
        }
    }

    // Folding only adds to what lower-casing both sides finds: an item is found where either
    // finds the text.
    void searchLetterCase_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<bool>("found");
        QTest::newRow("ASCII, other case") << "Drag N Drop"
                                           << "n DROP" << true;
        QTest::newRow("ASCII, not there") << "drag n drop"
                                          << "dropped" << false;
        QTest::newRow("dotted capital I by small i") << "İstanbul"
                                                     << "i" << true;
        QTest::newRow("dotted capital I by the lower-cased word") << "İstanbul"
                                                                  << "istanbul" << true;
        QTest::newRow("dotted capital I by itself") << "İSTANBUL"
                                                    << "İstanbul" << true;
        QTest::newRow("dotless small i is no i") << "ıstanbul"
                                                 << "istanbul" << false;
        // Small sigma has two forms. Lower-casing the capital letter by letter gives the non-final
        // one, which differs from the item's last letter; case folding maps both forms to one.
        QTest::newRow("final sigma by capital sigma") << "οδός"
                                                      << "ΟΔΌΣ" << true;
        QTest::newRow("capital sigma by final sigma") << "ΟΔΟΣ"
                                                      << "ς" << true;
        QTest::newRow("final sigma by small sigma") << "λόγος"
                                                    << "γοσ" << true;
        // The micro sign and Greek small mu are separate characters that lower-casing leaves
        // apart; folding joins them.
        QTest::newRow("micro sign by mu") << "5 µm"
                                          << "Μ" << true;
        // Full case folding would expand the sharp s to "ss" and find this; the expected miss
        // keeps matching to one character for one.
        QTest::newRow("German sharp s is no ss") << "Straße"
                                                 << "STRASSE" << false;
    }
    void searchLetterCase() {
        QFETCH(QString, item);
        QFETCH(QString, wanted);
        QFETCH(bool, found);
        MemoryListBox source(QStringLiteral("List5"));
        // "other" contains none of the searched texts, so it must stay out of every result.
        fillList(source, {"other", item});
        QCOMPARE(PanelRules::searchMatches(source, wanted),
                 found ? QStringList{item} : QStringList{});
    }

    void joinedItems_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("joined");
        QTest::newRow("empty list") << QStringList{} << "";
        QTest::newRow("one empty item") << QStringList{""} << "";
        // Commas inside items are not quoted, and empty items keep their place, so the joined text
        // cannot be split back reliably: these three items read as four fields.
        QTest::newRow("items holding commas") << QStringList{"a,b", "", "c"} << "a,b,,c";
    }
    void joinedItems() {
        QFETCH(QStringList, items);
        QFETCH(QString, joined);
        MemoryListBox list(QStringLiteral("list1"));
        fillList(list, items);
        QCOMPARE(PanelRules::joinedItems(list), joined);
    }

    // Through the paired-list panel: a current item made in either list moves to the same index in
    // the other, where the other has one; a shorter list keeps its own current item.
    void currentItemsInStep() {
        MemoryWindow window;
        MemoryListBox& left = window.list(QStringLiteral("List3"));
        MemoryListBox& right = window.list(QStringLiteral("List4"));
        fill(left, {"zr", "zr2", "zr3"});
        fill(right, {"pw", "pw2"});
        left.setListIndex(1);
        QCOMPARE(right.ListIndex(), ListBox::Index(1));
        right.setListIndex(0);
        QCOMPARE(left.ListIndex(), ListBox::Index(0));
        // Row 2 does not exist in the two-item right list, so its current row stays at 0.
        left.setListIndex(2);
        QCOMPARE(right.ListIndex(), ListBox::Index(0));
        // -1 means no current item, and clearing one list must not clear the other.
        left.setListIndex(-1);
        QCOMPARE(right.ListIndex(), ListBox::Index(0));
    }
};

} // namespace quorvane::test

// Runs without a GUI application object, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(quorvane::test::tst_PanelRules)
#include "tst_panelrules.moc"
