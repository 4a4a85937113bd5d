/*
 * Checks the handlers around list1, Text1 and Label1 on a window in memory. Most of the work is
 * the table in actions_data: actions sets up list, current item, text and clipboard from a row,
 * performs one action, then compares all four results, so a row also states what its action must
 * leave alone. The remaining cases cover what needs several steps: repeated Enter, when the count
 * is refreshed, a full list, and the panel called directly.
 */
#include "formsnapshot.h"
#include "listhelpers.h"
#include "memorywindow.h"
#include "singlelistpanel.h"

#include <QTest>

namespace quorvane::test {

namespace {

// Must equal what list1 holds in a new window: enterTwiceAddsTheTextThenAnEmptyItem counts on it
// without filling the list itself.
const QStringList numbers{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};

// The state of every text box and list of the window but those named.
QStringList snapshotExcept(const MemoryWindow& window, const QStringList& names) {
    QStringList out;
    // Each snapshot line starts with the control's name and a colon, so the part before the first
    // colon is the name to look up. The lookup is case-sensitive: "list1" is not "List1".
    for (const QString& state : snapshot(window.form)) {
        if (!names.contains(state.section(u':', 0, 0)))
            out << state;
    }
    return out;
}

} // namespace

// The handlers of "function set 1" on the window without a screen; what the Qt window adds
// (the view, the keys) is tests/window/tst_panelsonscreen's.
class tst_SingleListPanel : public QObject {
    Q_OBJECT
private slots:
    void actions_data() {
        // Each row below must give its values in the order of these columns, and actions fetches
        // them by these names.
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QString>("clipboard");

        const QString start = "add to list";
        // The text goes last because digits sort before letters. A successful add empties the text
        // box and leaves the clipboard alone, hence "stale".
        QTest::newRow("add the start text") << numbers << -1 << start << "Command6"
                                            << (numbers + QStringList{"add to list"}) << "11"
                                            << ""
                                            << "stale";
        // An empty text is added like any other and sorts before "01".
        QTest::newRow("add an empty text sorts first")
            << numbers << -1 << ""
            << "Command6" << (QStringList{""} + numbers) << "11"
            << ""
            << "stale";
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
        // Nothing is removed, yet the label is expected to show 10: the action refreshes the count
        // even when the list stays the same.
        QTest::newRow("Remove Selected without a current item")
            << numbers << -1 << start << "Command2" << numbers << "10" << start << "stale";
        QStringList withoutThird = numbers;
        // Row 2 is "03", the same row that the next table row makes current.
        withoutThird.removeAt(2);
        QTest::newRow("Remove Selected")
            << numbers << 2 << start << "Command2" << withoutThird << "9" << start << "stale";
        QTest::newRow("Kill Duplicates")
            << QStringList{"01", "01", "02"} << -1 << start << "Command5" << QStringList{"01", "02"}
            << "2" << start << "stale";
        // The list itself sorts "a", "b", "B", since texts equal ignoring case stay in the order
        // they were added. Duplicates are told by exact text, so "b" and "B" both stay.
        QTest::newRow("Kill Duplicates keeps case variants side by side")
            << QStringList{"b", "a", "B"} << -1 << start << "Command5" << QStringList{"a", "b", "B"}
            << "3" << start << "stale";
        QTest::newRow("Copy ten items") << numbers << -1 << start << "Command3" << numbers << "10"
                                        << start << "01,02,03,04,05,06,07,08,09,10";
        QTest::newRow("Copy one item") << QStringList{"01"} << -1 << start << "Command3"
                                       << QStringList{"01"} << "1" << start << "01";
        // Copying an empty list still writes to the clipboard: "stale" is replaced by an empty
        // text.
        QTest::newRow("Copy an empty list")
            << QStringList{} << -1 << start << "Command3" << QStringList{} << "0" << start << "";
        // Items are joined by commas without quoting, so the item "a,b" looks like two in the
        // copied text.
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

        MemoryWindow window;
        MemoryListBox& list1 = window.list("list1");
        fill(list1, start);
        // A row with -1 wants no current item, which the comparison below confirms for a freshly
        // filled list.
        if (current >= 0)
            list1.userSetCurrent(static_cast<ListBox::Index>(current));
        QCOMPARE(list1.ListIndex(), current);
        window.text("Text1").setText(typed);
        // A marker that an action without a copy must leave as the last clipboard text.
        window.clipboard.setText("stale");

        // "Enter" is not a control's name; it stands for a carriage return typed into Text1. Other
        // actions are buttons to press.
        if (action == "Enter")
            type(window.text("Text1"), "\r");
        else
            window.press(action);

        QCOMPARE(itemsOf(list1), expected);
        QCOMPARE(window.label("Label1").Caption(), label);
        QCOMPARE(window.text("Text1").Text(), textAfter);
        QCOMPARE(window.clipboard.texts.last(), clipboard);
    }

    void enterTwiceAddsTheTextThenAnEmptyItem() {
        MemoryWindow window;
        window.text("Text1").setText("x");
        // The first return adds "x" and empties the box, so the second adds an empty text, which
        // sorts to the top: ten items become twelve.
        type(window.text("Text1"), "\r\r");
        QCOMPARE(itemsOf(window.list("list1")), QStringList{""} + numbers + QStringList{"x"});
        QCOMPARE(window.label("Label1").Caption(), QString("12"));
        QCOMPARE(window.text("Text1").Text(), QString());
    }

    // Only this panel's own actions refresh the count, and typed characters are among them.
    void countRefreshes() {
        MemoryWindow window;
        MemoryLabel& label1 = window.label("Label1");
        QCOMPARE(label1.Caption(), QString("lst count"));
        // Text set from code is not typing, so the label keeps its start caption.
        window.text("Text1").setText("abc");
        QCOMPARE(label1.Caption(), QString("lst count"));

        // Empties list1 from another panel; the label is not told.
        window.press("Command17");
        QCOMPARE(window.list("list1").ListCount(), 0);
        QCOMPARE(label1.Caption(), QString("lst count"));

        // The typed character goes after "abc", and typing is what brings the label up to date
        // with the emptied list.
        type(window.text("Text1"), "d");
        QCOMPARE(label1.Caption(), QString("0"));
        QCOMPARE(window.text("Text1").Text(), QString("abcd"));

        window.press("Command6");
        QCOMPARE(label1.Caption(), QString("1"));
        // An add from code and then another panel's button: list1 has two items while the label
        // still says 1, until the next typed character.
        window.list("list1").AddItem("more");
        window.press("Command22");
        QCOMPARE(label1.Caption(), QString("1"));
        type(window.text("Text1"), "e");
        QCOMPARE(label1.Caption(), QString("2"));
    }

    void fullListKeepsTheTypedText() {
        MemoryWindow window;
        MemoryListBox& list1 = window.list("list1");
        list1.Clear();
        for (int i = 0; i < ListBox::MaxCount; ++i)
            list1.AddItem(QString::number(i));
        // Both ways of adding are tried on the full list. Neither may empty the text box, or the
        // user would lose a text that was not added.
        window.text("Text1").setText("one more");
        window.press("Command6");
        type(window.text("Text1"), "\r");
        QCOMPARE(int(list1.ListCount()), ListBox::MaxCount);
        QCOMPARE(list1.FindStringExact(-1, "one more"), -1);
        QCOMPARE(window.text("Text1").Text(), QString("one more"));
        QCOMPARE(window.label("Label1").Caption(), QString::number(ListBox::MaxCount));
    }

    // The panel runs without a screen: in the window in memory it says what Label1 and the
    // clipboard should show, and touches nothing else.
    void panelOnPlainControls() {
        MemoryWindow window;
        MemoryListBox& list1 = window.list("list1");
        MemoryTextBox& Text1 = window.text("Text1");
        SingleListPanel& panel = window.panels->singleList();
        // References to the lists the window keeps recording into, so the comparisons below see
        // what the panel writes later.
        const QStringList& label = window.label("Label1").captions;
        const QStringList& clipboard = window.clipboard.texts;
        // Taken before the first action and compared at the end; the controls the panel may change
        // are left out.
        const QStringList others = snapshotExcept(window, {"list1", "Text1", "Label1"});
        list1.Clear();
        Text1.setText("b");
        // Added as "c", then "a": list1 sorts them, and Command6 then puts "b" between.
        list1.AddItem(QStringLiteral("c"));
        list1.AddItem(QStringLiteral("a"));
        panel.Command6_Click();
        QCOMPARE(itemsOf(list1), (QStringList{"a", "b", "c"}));
        QCOMPARE(Text1.Text(), QString());
        panel.Command3_Click();
        // Only the copy writes to the clipboard; the add before it did not.
        QCOMPARE(clipboard.size(), 1);
        QCOMPARE(clipboard.at(0), QString("a,b,c"));
        QCOMPARE(label.size(), 2);
        QCOMPARE(label.at(1), QString("3"));
        QCOMPARE(snapshotExcept(window, {"list1", "Text1", "Label1"}), others);
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_SingleListPanel)
#include "tst_singlelistpanel.moc"
