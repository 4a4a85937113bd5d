/*
 * Checks the handlers that copy items from List5 to List6, by drop and by search, and those that
 * remove items from List6. A drag carries no item text: the selected row numbers of List5 travel
 * as a string such as 0|2, and the drop looks each one up in List5. Slots ending in _data fill a
 * table, and Qt Test runs the slot of the same name once for each row. Each run makes its own
 * PanelFixture, so tests that do not fill a list rely on what the fixture puts there.
 */
#include "listtolistpanel.h"
#include "panelfixture.h"

#include <QMimeData>

namespace quorvane::test {

namespace {

// These must match what the fixture puts in List5: dragPayload selects rows 0 to 2 without filling
// the list, and clearBottomList compares the untouched list with them.
const QStringList dragItems{"drag n drop", "drag n drop 2", "drag n drop 3"};

} // namespace

// The handlers of "function set 4" on the window without a screen; what the Qt window adds
// (the drag, the drop events, the mouse and keys, the view) is tests/window/tst_panelsonscreen's.
class tst_ListToListPanel : public QObject {
    Q_OBJECT
private slots:
    void dragPayload_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("payload");
        QTest::newRow("nothing selected") << QList<int>{} << "";
        QTest::newRow("one") << QList<int>{1} << "1";
        QTest::newRow("first and third") << QList<int>{0, 2} << "0|2";
        QTest::newRow("all") << QList<int>{0, 1, 2} << "0|1|2";
    }
    void dragPayload() {
        QFETCH(QList<int>, selected);
        QFETCH(QString, payload);
        PanelFixture f;
        for (int row : selected)
            f.list("List5").setSelected(static_cast<ListBox::Index>(row), true);
        QCOMPARE(f.window.panels->listToList().dragPayload(), payload);

        // What a drag from List5 carries: the payload as plain text and nothing else.
        QMimeData data;
        // Old content goes in first so that the check of formats() proves the handler clears it; a
        // handler that only added its text would leave text/html there too.
        data.setHtml("<b>old</b>");
        f.window.panels->listToList().List5_OLEStartDrag(&data);
        QCOMPARE(data.formats(), QStringList{"text/plain"});
        QCOMPARE(data.text(), payload);
    }

    void drop_data() {
        QTest::addColumn<QStringList>("top");
        QTest::addColumn<QStringList>("bottom");
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QStringList>("expected");
        const QStringList droped{"drag n droped"};
        QTest::newRow("first and third appended in order")
            << dragItems << droped << "0|2"
            << QStringList{"drag n droped", "drag n drop", "drag n drop 3"};
        QTest::newRow("already there adds nothing")
            << dragItems << QStringList{"DRAG N DROP", "drag n drop 3"} << "0|2"
            << QStringList{"DRAG N DROP", "drag n drop 3"};
        QTest::newRow("empty payload") << dragItems << droped << "" << droped;
        // The second 1 finds the item the first has just added, so the check for duplicates must
        // look at List6 as it grows and not at its contents before the drop.
        QTest::newRow("same index twice adds once")
            << dragItems << QStringList{} << "1|1" << QStringList{"drag n drop 2"};
        QTest::newRow("case variants add the first only")
            << QStringList{"Abc", "abc"} << QStringList{} << "0|1" << QStringList{"Abc"};
        // Equal by case folding (micro sign, long s, final sigma), not by lower case.
        QTest::newRow("folded case variants add the first only")
            << QStringList{QString::fromUtf8("\u00B5\u017F\u03C2"),
                           QString::fromUtf8("\u039CS\u03A3")}
            << QStringList{} << "0|1" << QStringList{QString::fromUtf8("\u00B5\u017F\u03C2")};
        // An empty item is exempt from the check for duplicates: List6 holds one already, and the
        // two zeros add two more, which makes three.
        QTest::newRow("empty item added every time")
            << QStringList{"", "x"} << QStringList{""} << "0|0" << QStringList{"", "", ""};
        QTest::newRow("leading zeros name the index")
            << dragItems << QStringList{} << "002" << QStringList{"drag n drop 3"};
        // Anything else names no item of List5 and is skipped, not read as an empty item.
        QTest::newRow("foreign text") << dragItems << droped << "drag n drop" << droped;
        QTest::newRow("out of range") << dragItems << droped << "3|7|32767" << droped;
        // Cut to 16 bits, 65536 would become 0 and wrongly add the first item; the second number
        // does not fit in 32 bits either.
        QTest::newRow("past 16 bits") << dragItems << droped << "65536|99999999999" << droped;
        QTest::newRow("signs and blanks") << dragItems << droped << "-1|+1| 1|1 |1.0" << droped;
        // Splitting at the bars gives two empty pieces, then 1, then another empty piece. Only the
        // 1 may add an item; an empty piece must not count as row 0.
        QTest::newRow("empty pieces around a good one")
            << dragItems << droped << "||1|" << QStringList{"drag n droped", "drag n drop 2"};
        QTest::newRow("lines of text") << dragItems << droped << "0\n1" << droped;
    }
    void drop() {
        QFETCH(QStringList, top);
        QFETCH(QStringList, bottom);
        QFETCH(QString, payload);
        QFETCH(QStringList, expected);
        PanelFixture f;
        fill(f.list("List5"), top);
        fill(f.list("List6"), bottom);
        QMimeData data;
        data.setText(payload);
        f.window.panels->listToList().List6_OLEDragDrop(&data);
        QCOMPARE(itemsOf(f.list("List6")), expected);
        QCOMPARE(itemsOf(f.list("List5")), top);
    }

    void search_data() {
        QTest::addColumn<QStringList>("top");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const QStringList droped{"drag n droped"};
        const QStringList all = droped + dragItems;
        QTest::newRow("drop") << dragItems << "drop" << all;
        QTest::newRow("capitals") << dragItems << "DROP" << all;
        QTest::newRow("start text finds nothing")
            << dragItems << "search top list for a string to add to bottom" << droped;
        QTest::newRow("part of a word")
            << dragItems << "p 3" << (droped + QStringList{"drag n drop 3"});
        // Every item contains the empty text, yet only one is added: the empty item is passed
        // over, "A" equals the "a" added just before, and "drag n droped" is in List6 already.
        QTest::newRow("empty text copies every non-empty item")
            << QStringList{"", "a", "A", "drag n droped"} << "" << (droped + QStringList{"a"});
        QTest::newRow("search text held by the item's end")
            << QStringList{"Mixed Case"} << "case" << (droped + QStringList{"Mixed Case"});
        // Letter case is ignored, the same for every user: an item is found where folding both
        // sides finds the text (a final sigma is a sigma) or lower-casing both sides, each
        // character alone, does (a dotted capital I lowers to a plain i).
        QTest::newRow("final sigma by its capital")
            << QStringList{"λόγος"} << "ΟΣ" << (droped + QStringList{"λόγος"});
        QTest::newRow("final sigma by the small sigma")
            << QStringList{"λόγος"} << "σ" << (droped + QStringList{"λόγος"});
        QTest::newRow("dotted capital I by i")
            << QStringList{"İstanbul"} << "i" << (droped + QStringList{"İstanbul"});
        QTest::newRow("dotted capital I by the lower-cased word")
            << QStringList{"İstanbul"} << "istanbul" << (droped + QStringList{"İstanbul"});
        QTest::newRow("dotless i is no i") << QStringList{"ıstanbul"} << "i" << droped;
        QTest::newRow("dotted capital I by itself")
            << QStringList{"İstanbul"} << "İST" << (droped + QStringList{"İstanbul"});
    }
    void search() {
        QFETCH(QStringList, top);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        PanelFixture f;
        fill(f.list("List5"), top);
        f.text("Text5").setText(text);
        f.press("Command16");
        QCOMPARE(itemsOf(f.list("List6")), expected);
        f.press("Command16");
        QCOMPARE(itemsOf(f.list("List6")), expected);
        QCOMPARE(itemsOf(f.list("List5")), top);
        // Unlike the removal below, the search makes no yield, so other events get no chance there
        // to change the lists under it.
        QCOMPARE(f.yield.calls, 0);
    }

    void removalWithNothingSelected() {
        PanelFixture f;
        fill(f.list("List6"), {"a", "b"});
        f.keyUp("List6", 46);
        QCOMPARE(itemsOf(f.list("List6")), (QStringList{"a", "b"}));
        // One yield for each of the two items, though neither is selected and nothing is removed.
        QCOMPARE(f.yield.calls, 2);
        f.list("List6").Clear();
        f.window.panels->listToList().List6_DblClick();
        // Still 2: with an empty list the handler does not yield at all.
        QCOMPARE(f.yield.calls, 2);
    }

    // Other events run at every yield of the removal loop; the loop goes by the list as it is
    // after each one.
    void removalYieldsBeforeEveryStep_data() {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("changeAt");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("yields");
        // Three yields for three items: the removal of b does not cost c its turn.
        QTest::newRow("undisturbed")
            << QStringList{"a", "b", "c"} << 1 << 0 << "" << QStringList{"a", "c"} << 3;
        QTest::newRow("list cleared meanwhile")
            << QStringList{"a", "b", "c"} << 2 << 2 << "clear" << QStringList{} << 2;
        // The second yield takes away a, which moves d from row 3 to row 2. It is still found
        // there and removed at the third yield, so a row number remembered from the start would
        // not do.
        QTest::newRow("item before the index removed meanwhile")
            << QStringList{"a", "b", "c", "d"} << 3 << 2 << "remove first" << QStringList{"b", "c"}
            << 3;
        // The current item moves from a to c during the first yield, so a stays and c goes: what
        // to remove is decided after the yield.
        QTest::newRow("another item chosen meanwhile")
            << QStringList{"a", "b", "c"} << 0 << 1 << "choose last" << QStringList{"a", "b"} << 3;
        // The two new items count as well, giving four yields, so the end of the loop is not fixed
        // at the start.
        QTest::newRow("items appended meanwhile")
            << QStringList{"a", "b"} << 0 << 1 << "append" << QStringList{"b", "x", "y"} << 4;
    }
    void removalYieldsBeforeEveryStep() {
        QFETCH(QStringList, start);
        QFETCH(int, selected);
        QFETCH(int, changeAt);
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        QFETCH(int, yields);
        PanelFixture f;
        MemoryListBox& list6 = f.list("List6");
        fill(list6, start);
        list6.setListIndex(static_cast<ListBox::Index>(selected));
        std::function<void()> step = [&] {
            if (change == "clear")
                f.press("Command19");
            else if (change == "remove first")
                list6.RemoveItem(0);
            else if (change == "choose last")
                f.clickItem("List6", list6.ListCount() - 1);
            else if (change == "append")
                list6.AddItem("x"), list6.AddItem("y");
        };
        // The script is used up one entry a yield, and a null entry does nothing. With changeAt 2
        // it is null, then step, so the change comes at the second yield; 0 leaves the script
        // empty.
        for (int k = 1; k < changeAt; ++k)
            f.yield.script << nullptr;
        if (changeAt > 0)
            f.yield.script << step;
        f.keyUp("List6", 46);
        QCOMPARE(itemsOf(list6), expected);
        QCOMPARE(f.yield.calls, yields);
    }

    void clearBottomList() {
        PanelFixture f;
        f.press("Command19");
        QCOMPARE(f.list("List6").ListCount(), 0);
        QCOMPARE(itemsOf(f.list("List5")), dragItems);
    }

    void fullBottomListTakesNoMore() {
        PanelFixture f;
        MemoryListBox& list6 = f.list("List6");
        // One place left after "drag n droped".
        for (int i = 2; i < ListBox::MaxCount; ++i)
            list6.AddItem(QString::number(i));
        f.text("Text5").setText("drop");
        f.press("Command16");
        QCOMPARE(int(list6.ListCount()), ListBox::MaxCount);
        // The search matches three items of List5. The first takes the last place, and the other
        // two find none.
        QCOMPARE(list6.List(ListBox::MaxCount - 1), QString("drag n drop"));
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_ListToListPanel)
#include "tst_listtolistpanel.moc"
