#include "windowfixture.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quorvane::test {

namespace {

const QStringList numbers{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};

} // namespace

// What the Qt window adds to the panels, whose handlers tests/panels runs without a screen: a
// click and a key reach the same handlers, and the lists show what the handlers leave.
class tst_PanelsOnScreen : public QObject {
    Q_OBJECT
private slots:
    // function set 1: a click, Enter and typing in the real controls.
    void singleListByMouseAndKeys_data() {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("clipboard");
        QStringList withoutThird = numbers;
        withoutThird.removeAt(2);
        QTest::newRow("add") << -1 << "add to list"
                             << "Command6" << (numbers + QStringList{"add to list"}) << "11"
                             << "stale";
        QTest::newRow("Enter adds in sorted place")
            << -1 << "05b"
            << "Enter"
            << QStringList{"01", "02", "03", "04", "05", "05b", "06", "07", "08", "09", "10"}
            << "11"
            << "stale";
        QTest::newRow("Remove Selected of the clicked item") << 2 << ""
                                                             << "Command2" << withoutThird << "9"
                                                             << "stale";
        QTest::newRow("Clear List") << 3 << ""
                                    << "Command1" << QStringList{} << "0"
                                    << "stale";
        QTest::newRow("Copy to the system clipboard") << -1 << ""
                                                      << "Command3" << numbers << "10"
                                                      << "01,02,03,04,05,06,07,08,09,10";
    }
    void singleListByMouseAndKeys() {
        QFETCH(int, current);
        QFETCH(QString, typed);
        QFETCH(QString, action);
        QFETCH(QStringList, expected);
        QFETCH(QString, label);
        QFETCH(QString, clipboard);

        WindowFixture f;
        QVERIFY(f.show());
        QtListBox& list1 = f.list("list1");
        fill(list1, numbers);
        if (current >= 0)
            f.clickItem("list1", current);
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
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    }

    // A key that types no character refreshes nothing; Backspace and a letter do.
    void singleListCountFollowsTypedCharactersOnly() {
        WindowFixture f;
        QVERIFY(f.show());
        QLineEdit& edit = f.edit("Text1");
        f.window.textBox("Text1").setText("abc");
        QTest::keyClick(&edit, Qt::Key_Left);
        QCOMPARE(f.caption("Label1"), QString("lst count"));
        edit.setCursorPosition(3);
        QTest::keyClick(&edit, Qt::Key_D);
        QCOMPARE(f.caption("Label1"), QString("10"));
        QCOMPARE(edit.text(), QString("abcd"));
        f.list("list1").AddItem("more");
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(f.caption("Label1"), QString("11"));
        QCOMPARE(edit.text(), QString("abc"));
        // Enter twice: the text, then an empty item.
        QTest::keyClick(&edit, Qt::Key_Return);
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(f.caption("Label1"), QString("13"));
        QCOMPARE(edit.text(), QString());
    }
};

} // namespace quorvane::test

QTEST_MAIN(quorvane::test::tst_PanelsOnScreen)
#include "tst_panelsonscreen.moc"
