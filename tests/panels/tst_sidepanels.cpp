/*
 * Drives the side panels' handlers on a MemoryWindow, which holds controls, message box and
 * clipboard in memory. A case presses a button by name or makes a list row current, then compares
 * list items, text boxes, labels and the messages asked. Each case builds its own window, so
 * nothing carries over between them. Save and load are checked in a temporary directory handed to
 * the window, and there the order of presses matters: save, clear, load.
 */
#include "listhelpers.h"
#include "memorywindow.h"

#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

namespace quorvane::test {

// The handlers of the side panels and of "function set 5" on the window without a screen; what
// the Qt window adds (the scroll bar, the mouse and keys, the view) is
// tests/window/tst_panelsonscreen's.
class tst_SidePanels : public QObject {
    Q_OBJECT
private slots:
    void messageForTheChosenItem() {
        MemoryWindow window;
        MemoryListBox& list8 = window.list("List8");
        // List8 starts as "0", "1", "2", "whuzup", so row 3 comes first in the messages. Each step
        // picks a row other than the current one.
        for (ListBox::Index row : {3, 2, 1, 0})
            list8.userSetCurrent(row);
        QCOMPARE(window.messages.texts(), (QStringList{" you clicked whuzup ", " you clicked 2 ",
                                                       " you clicked 1 ", " you clicked 0 "}));
        for (const ScriptedMessageBox::Question& question : window.messages.asked)
            QCOMPARE(question.buttons, MessageBox::OkOnly);

        // The loop left row 0 current, so this is a change made from code rather than by the user,
        // and it shows the message as well.
        list8.setListIndex(1);
        QCOMPARE(window.messages.texts().back(), QString(" you clicked 1 "));
    }

    void otherTextsShowNothing() {
        MemoryWindow window;
        // Near misses of the texts that have a message: another number, a capital, a leading
        // blank, a trailing blank. The match is exact.
        fill(window.list("List8"), {"3", "Whuzup", " 0", "whuzup "});
        for (ListBox::Index row = 0; row < 4; ++row)
            window.list("List8").userSetCurrent(row);
        // Shows that the choices took effect, so the empty message list below is not due to
        // ignored choices.
        QCOMPARE(window.list("List8").ListIndex(), 3);
        QCOMPARE(window.messages.asked.size(), 0);
    }

    void sampleFillers() {
        MemoryWindow window;
        const QStringList six{"test", "test2", "test3", "test4", "test5", "test6"};
        window.press("Command22");
        QCOMPARE(itemsOf(window.list("List9")), six);
        // A second press appends to what the list holds; it neither clears first nor skips
        // repeats.
        window.press("Command22");
        QCOMPARE(itemsOf(window.list("List9")), six + six);

        window.press("Command23");
        QCOMPARE(itemsOf(window.list("List10")), QStringList(3, "WHATEVERHERE"));
        window.press("Command23");
        QCOMPARE(itemsOf(window.list("List10")), QStringList(6, "WHATEVERHERE"));
    }

    void fullListStopsTheFiller() {
        MemoryWindow window;
        MemoryListBox& list9 = window.list("List9");
        // Leaves two free places for the six texts: "test" and "test2" go in, "test3" finds the
        // list full, and the press still ends without a failure.
        for (int i = 0; i < ListBox::MaxCount - 2; ++i)
            list9.AddItem("x");
        window.press("Command22");
        QCOMPARE(int(list9.ListCount()), ListBox::MaxCount);
        QCOMPARE(list9.List(ListBox::MaxCount - 1), QString("test2"));
    }

    void clearAllListsLeavesTextsAndLabels() {
        MemoryWindow window;
        window.text("Text3").setText("left");
        window.press("Command6"); // Label1 now counts eleven
        window.press("Command22");
        window.press("Command17");
        for (Control* control : window.form.controls()) {
            if (auto* list = control->as<ListBox>())
                QCOMPARE(list->ListCount(), 0);
        }
        // Emptied by Command6 when it added the text, not by Command17.
        QCOMPARE(window.text("Text1").Text(), QString());
        QCOMPARE(window.text("Text2").Text(), QString("file path to save/load"));
        QCOMPARE(window.text("Text3").Text(), QString("left"));
        QCOMPARE(window.text("Text5").Text(),
                 QString("search top list for a string to add to bottom"));
        // list1 is empty by now; the label keeps the count from before because Command17 does not
        // refresh it.
        QCOMPARE(window.label("Label1").Caption(), QString("11"));
        QCOMPARE(window.label("Label4").Caption(), QString("status"));
        QCOMPARE(window.messages.asked.size(), 0);
    }

    void loadBeforeAnySaveDoesNothing() {
        QTemporaryDir dir;
        MemoryWindow window(MemoryWindow::Handlers::Panels, dir.path());
        window.press("Command21");
        QCOMPARE(itemsOf(window.list("List8")), (QStringList{"0", "1", "2", "whuzup"}));
        QCOMPARE(window.messages.asked.size(), 0);
    }

    // Save, clear everything, load: every list and text box is back, side lists included,
    // and List8's restored current item shows its message during the load.
    void saveClearLoadRestoresTheWindow() {
        // Declared before the window, so the directory is removed only after the window is gone.
        QTemporaryDir dir;
        MemoryWindow window(MemoryWindow::Handlers::Panels, dir.path());
        window.press("Command22");
        window.press("Command23");
        window.list("List8").userSetCurrent(1);
        QCOMPARE(window.messages.texts(), QStringList{" you clicked 1 "});
        window.text("Text4").setText("right");
        window.press("Command20");
        QVERIFY(QFileInfo(dir.filePath("frmmain.set")).isFile());

        // Taken after the save and before the clear, so it holds what the file should bring back.
        QMap<QString, QStringList> before;
        for (Control* control : window.form.controls()) {
            if (auto* list = control->as<ListBox>())
                before[list->Name()] = itemsOf(*list);
        }
        window.press("Command17");
        window.text("Text4").setText("changed");
        // Drops the message from the choice above, so the one compared at the end can only come
        // from the load.
        window.messages.asked.clear();
        window.press("Command21");
        for (Control* control : window.form.controls()) {
            if (auto* list = control->as<ListBox>())
                QCOMPARE(itemsOf(*list), before[list->Name()]);
        }
        QCOMPARE(window.text("Text4").Text(), QString("right"));
        QCOMPARE(window.list("List8").ListIndex(), 1);
        QCOMPARE(window.messages.texts(), QStringList{" you clicked 1 "});
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_SidePanels)
#include "tst_sidepanels.moc"
