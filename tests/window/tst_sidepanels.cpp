/*
 * Presses, clicks and types on the side lists of the main window and checks List7's scroll width,
 * List8's messages, the fillers of List9 and List10, the clearing of all lists, and a save and
 * load of the form state. Each test builds and shows a WindowFixture of its own, so nothing passes
 * from one test to the next. Contents are compared twice where it matters: what the list control
 * holds (itemsOf) and what its widget shows (shownItemsOf). Message boxes are answered by the
 * fixture, which records them in f.messages.
 */
#include "windowfixture.h"

#include <QFileInfo>
#include <QMap>
#include <QScrollBar>

namespace quorvane::test {

class tst_SidePanels : public QObject {
    Q_OBJECT
private slots:
    void horizontalScrollBar() {
        WindowFixture f;
        QVERIFY(f.show());
        QtListBox& list7 = f.list("List7");
        ListView* widget = list7.widget();
        QScrollBar* bar = widget->horizontalScrollBar();
        QVERIFY(!bar->isVisible());
        // Without an extent an item still spans the list, so its text is drawn whole.
        QVERIFY(waitShown(list7));
        widget->doItemsLayout();
        QVERIFY(widget->visualRect(widget->model()->index(8, 0)).width() >=
                widget->viewport()->width());

        f.press("Command18");
        // The blank at the end is part of the width that Command18 measures. With all items gone
        // it is the one thing left to measure, which is why the last part of this test expects the
        // width of a single blank.
        const QString measured = "999999999999999999999999 ";
        QCOMPARE(list7.HorizontalExtent(),
                 QFontMetrics(f.window.font()).horizontalAdvance(measured));
        QVERIFY(list7.HorizontalExtent() > widget->viewport()->width());
        // The bar appears with a later layout, so this waits for it; the range is compared after
        // that.
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), list7.HorizontalExtent() - widget->viewport()->width());
        bar->setValue(bar->maximum());
        // Scrolled fully to the right, the row begins as far left of the viewport as the bar has
        // moved. With an extent of 300 and a viewport of 100 the maximum is 200 and the row's left
        // edge is at -200.
        QCOMPARE(widget->visualRect(widget->model()->index(8, 0)).left(), -bar->maximum());

        f.press("Command18");
        QCOMPARE(bar->maximum(), list7.HorizontalExtent() - widget->viewport()->width());

        f.press("Command17");
        f.press("Command18");
        QCOMPARE(list7.HorizontalExtent(), QFontMetrics(f.window.font()).horizontalAdvance(' '));
        QTRY_VERIFY(!bar->isVisible());
    }

    void messageForTheChosenItem() {
        WindowFixture f;
        QVERIFY(f.show());
        QtListBox& list8 = f.list("List8");
        ListView* widget = list8.widget();
        f.clickItem("List8", 3);
        QCOMPARE(f.messages.texts(), QStringList{" you clicked whuzup "});
        QTest::keyClick(widget, Qt::Key_Up);
        QTest::keyClick(widget, Qt::Key_Up);
        QTest::keyClick(widget, Qt::Key_Up);
        // The first three steps go from row 3 to 2, 1 and 0. This fourth one has nowhere to go,
        // and the click after it lands on the row that is already current; neither adds a message,
        // so four are recorded in all.
        QTest::keyClick(widget, Qt::Key_Up);
        f.clickItem("List8", 0);
        QCOMPARE(f.messages.texts(), (QStringList{" you clicked whuzup ", " you clicked 2 ",
                                                  " you clicked 1 ", " you clicked 0 "}));
        for (const ScriptedMessageBox::Question& question : f.messages.asked)
            QCOMPARE(question.buttons, MessageBox::OkOnly);

        // Setting the index from code reports the item just as a click does.
        list8.setListIndex(1);
        QCOMPARE(f.messages.texts().back(), QString(" you clicked 1 "));
    }

    void otherTextsShowNothing() {
        WindowFixture f;
        QVERIFY(f.show());
        // These texts miss the ones that have a message by a letter's case, by a blank or by being
        // one number too high, so the match has to be exact. ListIndex 3 at the end shows that the
        // clicks did land.
        fill(f.list("List8"), {"3", "Whuzup", " 0", "whuzup "});
        for (int row = 0; row < 4; ++row)
            f.clickItem("List8", row);
        QCOMPARE(f.list("List8").ListIndex(), 3);
        QCOMPARE(f.messages.asked.size(), 0);
    }

    void clickInAnEmptyList() {
        WindowFixture f;
        QVERIFY(f.show());
        f.press("Command17");
        QWidget* viewport = f.list("List8").widget()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, 5));
        QCOMPARE(f.list("List8").ListIndex(), -1);
        QCOMPARE(f.messages.asked.size(), 0);
    }

    void sampleFillers() {
        WindowFixture f;
        QVERIFY(f.show());
        const QStringList six{"test", "test2", "test3", "test4", "test5", "test6"};
        f.press("Command22");
        QCOMPARE(itemsOf(f.list("List9")), six);
        f.press("Command22");
        QCOMPARE(itemsOf(f.list("List9")), six + six);
        QCOMPARE(shownItemsOf(f.list("List9")), six + six);

        f.press("Command23");
        QCOMPARE(itemsOf(f.list("List10")), QStringList(3, "WHATEVERHERE"));
        f.press("Command23");
        QCOMPARE(itemsOf(f.list("List10")), QStringList(6, "WHATEVERHERE"));
    }

    void fullListStopsTheFiller() {
        WindowFixture f;
        QVERIFY(f.show());
        QtListBox& list9 = f.list("List9");
        // Leaves room for two items, so of the six texts "test" and "test2" go in and the other
        // four are dropped.
        for (int i = 0; i < ListBox::MaxCount - 2; ++i)
            list9.AddItem("x");
        f.press("Command22");
        QCOMPARE(int(list9.ListCount()), ListBox::MaxCount);
        QCOMPARE(list9.List(ListBox::MaxCount - 1), QString("test2"));
    }

    void clearAllListsLeavesTextsAndLabels() {
        WindowFixture f;
        QVERIFY(f.show());
        f.window.textBox("Text3").setText("left");
        f.press("Command6"); // Label1 now counts eleven
        f.press("Command22");
        f.press("Command17");
        for (Control* control : f.window.controls()) {
            if (auto* list = control->as<ListBox>()) {
                QCOMPARE(list->ListCount(), 0);
                QCOMPARE(shownItemsOf(f.list(list->Name())), QStringList{});
            }
        }
        // Text1 is empty because Command6 took its text, not because of the clearing. Label1
        // further down still reads 11 over an empty list1, since Command17 does not refresh it.
        QCOMPARE(f.window.textBox("Text1").Text(), QString());
        QCOMPARE(f.window.textBox("Text2").Text(), QString("file path to save/load"));
        QCOMPARE(f.window.textBox("Text3").Text(), QString("left"));
        QCOMPARE(f.window.textBox("Text5").Text(),
                 QString("search top list for a string to add to bottom"));
        QCOMPARE(f.caption("Label1"), QString("11"));
        QCOMPARE(f.caption("Label4"), QString("status"));
        QCOMPARE(f.messages.asked.size(), 0);
    }

    void loadBeforeAnySaveDoesNothing() {
        WindowFixture f;
        QVERIFY(f.show());
        f.press("Command21");
        QCOMPARE(itemsOf(f.list("List8")), (QStringList{"0", "1", "2", "whuzup"}));
        QCOMPARE(f.messages.asked.size(), 0);
    }

    // Save, clear everything, load: every list and text box is back, side lists included,
    // and List8's restored current item shows its message during the load.
    void saveClearLoadRestoresTheWindow() {
        WindowFixture f;
        QVERIFY(f.show());
        f.press("Command22");
        f.press("Command23");
        f.clickItem("List8", 1);
        QCOMPARE(f.messages.texts(), QStringList{" you clicked 1 "});
        // Set before the save and changed after it, so the comparison at the end passes only if
        // the load writes Text4.
        f.window.textBox("Text4").setText("right");
        f.press("Command20");
        QVERIFY(QFileInfo(f.dir.filePath("frmmain.set")).isFile());

        QMap<QString, QStringList> before;
        for (Control* control : f.window.controls()) {
            if (auto* list = control->as<ListBox>())
                before[list->Name()] = itemsOf(*list);
        }
        f.press("Command17");
        f.window.textBox("Text4").setText("changed");
        // The click above has already left the same message; with the record emptied, the one
        // found at the end must come from the load.
        f.messages.asked.clear();
        f.press("Command21");
        for (Control* control : f.window.controls()) {
            if (auto* list = control->as<ListBox>()) {
                QCOMPARE(itemsOf(*list), before[list->Name()]);
                QCOMPARE(shownItemsOf(f.list(list->Name())), before[list->Name()]);
            }
        }
        QCOMPARE(f.window.textBox("Text4").Text(), QString("right"));
        QCOMPARE(f.list("List8").ListIndex(), 1);
        QCOMPARE(f.messages.texts(), QStringList{" you clicked 1 "});
    }
};

} // namespace quorvane::test

// The test class is defined in a .cpp, so the code moc generates for its Q_OBJECT has to be
// included here; without it the program does not link.
QTEST_MAIN(quorvane::test::tst_SidePanels)
#include "tst_sidepanels.moc"
