/*
 * Checks the panel around list1: adding, removing, clearing, dropping duplicates, copying to the
 * clipboard, and the count in Label1. A table of start states, actions and results drives the
 * plain cases on a real window. Separate tests cover sequences of keys, when the count is
 * refreshed, and a list at its limit. The last test runs the same panel on controls held in memory
 * and proves that it leaves the other controls alone.
 */
#include "formsnapshot.h"
#include "memorywindow.h"
#include "singlelistpanel.h"
#include "windowfixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

namespace quorvane::test {

namespace {

// Two digits make the text order the same as the number order; without the zero, "10" would sort
// before "2". A fresh window's list1 holds the same ten texts, which the test with two Enter keys
// relies on.
const QStringList numbers{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};

// The state of every text box and list of the window but those named.
QStringList snapshotExcept(const MemoryWindow& window, const QStringList& names) {
    QStringList out;
    for (const QString& state : snapshot(window.form)) {
        // Each state starts with the control's name and a colon, so the part before the first
        // colon is the name to look up. Later colons belong to the contents.
        if (!names.contains(state.section(u':', 0, 0)))
            out << state;
    }
    return out;
}

} // namespace

class tst_SingleListPanel : public QObject {
    Q_OBJECT
private slots:
    // Each row gives its values in the order of these columns. "label" is the count expected after
    // the action, and "clipboard" stays "stale" for the actions that must not touch the clipboard.
    void actions_data() {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QString>("clipboard");

        const QString start = "add to list";
        QTest::newRow("add the start text") << numbers << -1 << start << "Command6"
                                            << (numbers + QStringList{"add to list"}) << "11"
                                            << ""
                                            << "stale";
        QTest::newRow("add an empty text sorts first")
            << numbers << -1 << ""
            << "Command6" << (QStringList{""} + numbers) << "11"
            << ""
            << "stale";
        // "05b" belongs between "05" and "06", so an add that merely appended would be caught.
        QTest::newRow("Enter adds in sorted place")
            << numbers << -1 << "05b"
            << "Enter"
            << QStringList{"01", "02", "03", "04", "05", "05b", "06", "07", "08", "09", "10"}
            << "11"
            << ""
            << "stale";
        QTest::newRow("Clear List")
            << numbers << 3 << start << "Command1" << QStringList{} << "0" << start << "stale";
        QTest::newRow("Clear List when empty") << QStringList{} << -1 << start << "Command1"
                                               << QStringList{} << "0" << start << "stale";
        // Nothing is removed, yet Label1 changes to 10: the action refreshes the count even when
        // it has no item to work on.
        QTest::newRow("Remove Selected without a current item")
            << numbers << -1 << start << "Command2" << numbers << "10" << start << "stale";
        QStringList withoutThird = numbers;
        withoutThird.removeAt(2);
        QTest::newRow("Remove Selected")
            << numbers << 2 << start << "Command2" << withoutThird << "9" << start << "stale";
        QTest::newRow("Kill Duplicates")
            << QStringList{"01", "01", "02"} << -1 << start << "Command5" << QStringList{"01", "02"}
            << "2" << start << "stale";
        // Sorting ignores case, so "b" and "B" rank equal and stay in the order they were added,
        // after "a". Duplicates are compared with case, so both remain.
        QTest::newRow("Kill Duplicates keeps case variants side by side")
            << QStringList{"b", "a", "B"} << -1 << start << "Command5" << QStringList{"a", "b", "B"}
            << "3" << start << "stale";
        QTest::newRow("Copy ten items") << numbers << -1 << start << "Command3" << numbers << "10"
                                        << start << "01,02,03,04,05,06,07,08,09,10";
        QTest::newRow("Copy one item") << QStringList{"01"} << -1 << start << "Command3"
                                       << QStringList{"01"} << "1" << start << "01";
        // Copying nothing still replaces "stale" with an empty text.
        QTest::newRow("Copy an empty list")
            << QStringList{} << -1 << start << "Command3" << QStringList{} << "0" << start << "";
        // Items are joined without quoting, so "a,b" and "c d" become "a,b,c d", which no longer
        // shows where one item ended.
        QTest::newRow("Copy keeps commas and blanks")
            << QStringList{"a,b", "c d"} << -1 << start << "Command3" << QStringList{"a,b", "c d"}
            << "2" << start << "a,b,c d";
    }
    void actions() {
        QFETCH(QStringList, start);
        QFETCH(int, current);
        QFETCH(QString, typed);
        QFETCH(QString, action);
        QFETCH(QStringList, expected);
        QFETCH(QString, label);
        QFETCH(QString, textAfter);
        QFETCH(QString, clipboard);

        WindowFixture f;
        QVERIFY(f.show());
        QtListBox& list1 = f.list("list1");
        fill(list1, start);
        if (current >= 0)
            f.clickItem("list1", current);
        // For rows with -1 this also shows that filling the list leaves no current item.
        QCOMPARE(list1.ListIndex(), current);
        f.window.textBox("Text1").setText(typed);
        QGuiApplication::clipboard()->setText("stale");

        if (action == "Enter")
            QTest::keyClick(&f.edit("Text1"), Qt::Key_Return);
        else
            f.press(action);

        QCOMPARE(itemsOf(list1), expected);
        QCOMPARE(shownItemsOf(list1), expected);
        QCOMPARE(f.caption("Label1"), label);
        QCOMPARE(f.window.textBox("Text1").Text(), textAfter);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }

    void enterTwiceAddsTheTextThenAnEmptyItem() {
        WindowFixture f;
        QVERIFY(f.show());
        f.window.textBox("Text1").setText("x");
        QTest::keyClick(&f.edit("Text1"), Qt::Key_Return);
        // The first Enter has emptied Text1, so the second adds an empty text, which sorts before
        // "01". Ten items and two more make 12.
        QTest::keyClick(&f.edit("Text1"), Qt::Key_Return);
        QCOMPARE(itemsOf(f.list("list1")), QStringList{""} + numbers + QStringList{"x"});
        QCOMPARE(f.caption("Label1"), QString("12"));
        QCOMPARE(f.edit("Text1").text(), QString());
    }

    // Only this panel's own actions refresh the count, and typed characters are among them.
    void countRefreshes() {
        WindowFixture f;
        QVERIFY(f.show());
        QCOMPARE(f.caption("Label1"), QString("lst count"));
        f.window.textBox("Text1").setText("abc");
        // A cursor key enters no character and so leaves the caption as it was.
        QTest::keyClick(&f.edit("Text1"), Qt::Key_Left);
        QCOMPARE(f.caption("Label1"), QString("lst count"));

        f.press("Command17");
        QCOMPARE(f.list("list1").ListCount(), 0);
        QCOMPARE(f.caption("Label1"), QString("lst count"));

        QLineEdit& edit = f.edit("Text1");
        // The Left key moved the cursor to 2; putting it back to the end makes the typed letter
        // give "abcd" and not "abdc".
        edit.setCursorPosition(3);
        QTest::keyClick(&edit, Qt::Key_D);
        QCOMPARE(f.caption("Label1"), QString("0"));
        QCOMPARE(edit.text(), QString("abcd"));

        f.press("Command6");
        QCOMPARE(f.caption("Label1"), QString("1"));
        // An item added from code and a press of another panel's button leave the label behind at
        // 1, although list1 now holds two items.
        f.list("list1").AddItem("more");
        f.press("Command22");
        QCOMPARE(f.caption("Label1"), QString("1"));
        // Command6 emptied Text1, so this Backspace deletes nothing, but it still counts as a
        // typed character and brings the label to 2.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(f.caption("Label1"), QString("2"));
    }

    void fullListKeepsTheTypedText() {
        WindowFixture f;
        QVERIFY(f.show());
        QtListBox& list1 = f.list("list1");
        list1.Clear();
        for (int i = 0; i < ListBox::MaxCount; ++i)
            list1.AddItem(QString::number(i));
        f.window.textBox("Text1").setText("one more");
        // The button and the Enter key are both refused by the full list. The label is refreshed
        // all the same, and the typed text stays for another try.
        f.press("Command6");
        QTest::keyClick(&f.edit("Text1"), Qt::Key_Return);
        QCOMPARE(int(list1.ListCount()), ListBox::MaxCount);
        QCOMPARE(list1.FindStringExact(-1, "one more"), -1);
        QCOMPARE(f.edit("Text1").text(), QString("one more"));
        QCOMPARE(f.caption("Label1"), QString::number(ListBox::MaxCount));
    }

    // The panel runs without a screen: in the window in memory it says what Label1 and the
    // clipboard should show, and touches nothing else.
    void panelOnPlainControls() {
        MemoryWindow window;
        MemoryListBox& list1 = window.list("list1");
        MemoryTextBox& Text1 = window.text("Text1");
        SingleListPanel& panel = window.panels->singleList();
        // References to the recorded captions and clipboard texts, so they show what the panel
        // adds later on.
        const QStringList& label = window.label("Label1").captions;
        const QStringList& clipboard = window.clipboard.texts;
        const QStringList others = snapshotExcept(window, {"list1", "Text1", "Label1"});
        list1.Clear();
        Text1.setText("b");
        list1.AddItem(QStringLiteral("c"));
        list1.AddItem(QStringLiteral("a"));
        panel.Command6_Click();
        QCOMPARE(itemsOf(list1), (QStringList{"a", "b", "c"}));
        QCOMPARE(Text1.Text(), QString());
        panel.Command3_Click();
        QCOMPARE(clipboard.size(), 1);
        QCOMPARE(clipboard.at(0), QString("a,b,c"));
        // One caption for each of the two actions; the second comes from the copy, which refreshes
        // the count without changing the list.
        QCOMPARE(label.size(), 2);
        QCOMPARE(label.at(1), QString("3"));
        QCOMPARE(snapshotExcept(window, {"list1", "Text1", "Label1"}), others);
    }
};

} // namespace quorvane::test

// QTEST_MAIN sets up the application object before the tests run, which the widgets in
// WindowFixture need.
QTEST_MAIN(quorvane::test::tst_SingleListPanel)
#include "tst_singlelistpanel.moc"
