#include "listitemmodel.h"
#include "qtyield.h"
#include "windowfixture.h"

#include <functional>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

namespace quorvane::test {

namespace {

const QStringList numbers{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};
const QStringList dragItems{"drag n drop", "drag n drop 2", "drag n drop 3"};
const QStringList startItems{"test", "test2", "test3"};

// Qt's DoEvents on a clock that moves on a millisecond a call: the loop turns every
// QtYield::SliceNs / 1 ms calls, as on a machine that adds a line a millisecond.
class SlicedEventLoop final : public Yield {
public:
    int calls = 0;
    std::function<void(int call)> beforeEachCall;
    std::function<void()> afterEachCall;
    void DoEvents() override {
        ++calls;
        if (beforeEachCall)
            beforeEachCall(calls);
        m_now += 1'000'000;
        m_events.DoEvents();
        if (afterEachCall)
            afterEachCall();
    }

private:
    qint64 m_now = 0;
    QtYield m_events{[this] {
        return m_now;
    }};
};

// 200 lines in a list file whose path is typed for "load with custom path".
QStringList typeLongListPath(WindowFixture& f) {
    QStringList lines;
    for (int k = 0; k < 200; ++k)
        lines << QString("item %1").arg(k);
    const QString path = f.dir.filePath("long.lst");
    writeBytes(path, lines.join("\r\n").toLatin1());
    f.window.textBox("Text2").setText(path);
    return lines;
}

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

    // "horizontal scroll bar": the extent is the longest item's width in the window's font,
    // and the scroll bar follows it.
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
        const QString measured = "999999999999999999999999 ";
        QCOMPARE(list7.HorizontalExtent(),
                 QFontMetrics(f.window.font()).horizontalAdvance(measured));
        QVERIFY(list7.HorizontalExtent() > widget->viewport()->width());
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), list7.HorizontalExtent() - widget->viewport()->width());
        bar->setValue(bar->maximum());
        QCOMPARE(widget->visualRect(widget->model()->index(8, 0)).left(), -bar->maximum());

        f.press("Command18");
        QCOMPARE(bar->maximum(), list7.HorizontalExtent() - widget->viewport()->width());

        f.press("Command17");
        f.press("Command18");
        QCOMPARE(list7.HorizontalExtent(), QFontMetrics(f.window.font()).horizontalAdvance(' '));
        QTRY_VERIFY(!bar->isVisible());
    }

    // "click for a msgbox": a click and the arrow keys choose an item, and each shows its
    // message; a click below the items chooses none.
    void messageForTheItemChosenByMouseAndKeys() {
        WindowFixture f;
        QVERIFY(f.show());
        ListView* widget = f.list("List8").widget();
        f.clickItem("List8", 3);
        QCOMPARE(f.messages.texts(), QStringList{" you clicked whuzup "});
        for (int k = 0; k < 4; ++k)
            QTest::keyClick(widget, Qt::Key_Up);
        f.clickItem("List8", 0);
        QCOMPARE(f.messages.texts(), (QStringList{" you clicked whuzup ", " you clicked 2 ",
                                                  " you clicked 1 ", " you clicked 0 "}));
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

    // The lists show what the fillers, "Clear All Lists" and a load of the saved window leave.
    void listsShowWhatTheWindowsButtonsLeave() {
        WindowFixture f;
        QVERIFY(f.show());
        const QStringList six{"test", "test2", "test3", "test4", "test5", "test6"};
        f.press("Command22");
        f.press("Command22");
        QCOMPARE(shownItemsOf(f.list("List9")), six + six);
        f.press("Command23");
        f.clickItem("List8", 1);
        f.press("Command20");
        QVERIFY(QFileInfo(f.dir.filePath("frmmain.set")).isFile());
        QMap<QString, QStringList> before;
        for (Control* control : f.window.controls()) {
            if (auto* list = control->as<ListBox>())
                before[list->Name()] = itemsOf(*list);
        }
        f.press("Command17");
        for (const QString& name : before.keys())
            QCOMPARE(shownItemsOf(f.list(name)), QStringList{});
        f.press("Command21");
        for (const QString& name : before.keys())
            QCOMPARE(shownItemsOf(f.list(name)), before[name]);
        QCOMPARE(f.list("List8").ListIndex(), 1);
    }

    // function set 3: the lists show what the buttons leave, and a click or an arrow key in
    // one list makes the same row current in the other, as the view shows.
    void pairedListsShowWhatTheButtonsLeave() {
        WindowFixture f;
        QVERIFY(f.show());
        const QString path = f.dir.filePath("p.txt");
        writeBytes(path, "a:b,c-d\r\n]-[e=f]-[\r\n");
        f.dialogs.script = {path};
        f.press("Command13");
        QCOMPARE(shownItemsOf(f.list("List3")), (QStringList{"zr", "zr2", "a", "c", "e"}));
        QCOMPARE(shownItemsOf(f.list("List4")), (QStringList{"pw", "pw2", "b", "d", "f"}));
        QCOMPARE(f.caption("Label4"), QString("list1:5 list2:5"));
        f.press("Command14");
        QCOMPARE(shownItemsOf(f.list("List3")), QStringList{});
        QCOMPARE(f.caption("Label4"), QString("list1:0 list2:5"));
    }

    void pairedListsMirrorByMouse() {
        WindowFixture f;
        QVERIFY(f.show());
        f.clickItem("List3", 1);
        QCOMPARE(f.list("List4").ListIndex(), ListBox::Index(1));
        QVERIFY(waitShown(f.list("List4")));
        QCOMPARE(f.list("List4").widget()->currentIndex().row(), 1);
        f.clickItem("List4", 0);
        QCOMPARE(f.list("List3").ListIndex(), ListBox::Index(0));
        QVERIFY(waitShown(f.list("List3")));
        QCOMPARE(f.list("List3").widget()->currentIndex().row(), 0);
        QCOMPARE(f.caption("Label4"), QString("status"));
    }

    // Reaching List3 by Tab picks nothing; the arrow keys then move the current item as a
    // click does, the first Down to the first item.
    void pairedListsMirrorFromTheKeyboard() {
        WindowFixture f;
        QVERIFY(f.show());
        ListView* list3 = f.list("List3").widget();
        list3->setFocus(Qt::TabFocusReason);
        QCOMPARE(f.list("List3").ListIndex(), ListBox::Index(-1));
        QCOMPARE(f.list("List4").ListIndex(), ListBox::Index(-1));
        QTest::keyClick(list3, Qt::Key_Down);
        QCOMPARE(f.list("List3").ListIndex(), ListBox::Index(0));
        QCOMPARE(f.list("List4").ListIndex(), ListBox::Index(0));
        QTest::keyClick(list3, Qt::Key_Down);
        QCOMPARE(f.list("List3").ListIndex(), ListBox::Index(1));
        QCOMPARE(f.list("List4").ListIndex(), ListBox::Index(1));
    }

    // function set 4: a drag from the top list carries the user's selection.
    void listToListDragCarriesTheUsersSelection() {
        WindowFixture f;
        QVERIFY(f.show());
        f.clickItem("List5", 0);
        f.clickItem("List5", 2, Qt::ControlModifier);
        const std::unique_ptr<QMimeData> dragged(f.window.listWidget("List5").dragData());
        QCOMPARE(dragged->data(ListItemModel::DragTextFormat), QByteArray("0|2"));
        // Shift extends from the last plain click, not from the item Ctrl added.
        f.clickItem("List5", 1, Qt::ShiftModifier);
        QCOMPARE(f.window.listToListPanel().dragPayload(), QString("0|1"));
        f.clickItem("List5", 2, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(f.window.listToListPanel().dragPayload(), QString("0|1|2"));
        f.clickItem("List5", 1);
        QCOMPARE(f.window.listToListPanel().dragPayload(), QString("1"));
    }

    // The drop events on the bottom list's viewport reach the drop handler.
    void listToListDropEvents() {
        WindowFixture f;
        QVERIFY(f.show());
        QWidget* viewport = f.list("List6").widget()->viewport();
        const QPoint at(10, 10);

        QMimeData payload;
        payload.setText("0|2");
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &payload, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, &payload, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &dropped);
        QVERIFY(dropped.isAccepted());
        QCOMPARE(dropped.dropAction(), Qt::CopyAction);
        QCOMPARE(itemsOf(f.list("List6")),
                 (QStringList{"drag n droped", "drag n drop", "drag n drop 3"}));
        QCOMPARE(shownItemsOf(f.list("List6")), itemsOf(f.list("List6")));
        QCOMPARE(itemsOf(f.list("List5")), dragItems);

        // A drag without text is refused before it can be dropped.
        QMimeData noText;
        noText.setData("application/octet-stream", "0");
        QDragEnterEvent refused(at, Qt::CopyAction, &noText, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &refused);
        QVERIFY(!refused.isAccepted());
    }

    void listToListRemovalByDoubleClickAndDelete_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<bool>("removes");
        QTest::newRow("double-click") << "dclick" << true;
        QTest::newRow("Delete") << "Delete" << true;
        QTest::newRow("Shift+Delete") << "Shift+Delete" << true;
        QTest::newRow("Delete held down, not released") << "press Delete" << false;
        QTest::newRow("Backspace") << "Backspace" << false;
    }
    void listToListRemovalByDoubleClickAndDelete() {
        QFETCH(QString, gesture);
        QFETCH(bool, removes);
        WindowFixture f;
        QVERIFY(f.show());
        QtListBox& list6 = f.list("List6");
        fill(list6, {"a", "b", "c"});
        f.clickItem("List6", 1);
        QCOMPARE(list6.ListIndex(), 1);
        ListView* widget = list6.widget();
        if (gesture == "dclick")
            f.doubleClickItem("List6", 1);
        else if (gesture == "Delete")
            QTest::keyClick(widget, Qt::Key_Delete);
        else if (gesture == "Shift+Delete")
            QTest::keyClick(widget, Qt::Key_Delete, Qt::ShiftModifier);
        else if (gesture == "press Delete")
            QTest::keyPress(widget, Qt::Key_Delete);
        else
            QTest::keyClick(widget, Qt::Key_Backspace);
        const QStringList left = removes ? QStringList{"a", "c"} : QStringList{"a", "b", "c"};
        QCOMPARE(itemsOf(list6), left);
        QCOMPARE(shownItemsOf(list6), itemsOf(list6));
        QCOMPARE(list6.ListIndex(), removes ? -1 : 1);
    }

    // function set 2: the list shows what a load through the dialog and "Clear" leave.
    void saveLoadListShowsWhatTheButtonsLeave() {
        WindowFixture f;
        QVERIFY(f.show());
        const QString path = f.dir.filePath("saved.lst");
        f.dialogs.script = {path, path};
        f.press("Command4");
        f.press("Command8");
        QCOMPARE(shownItemsOf(f.list("List2")), QStringList{});
        f.press("Command7");
        QCOMPARE(shownItemsOf(f.list("List2")), startItems);
    }

    // Through Qt's event loop by time slice: a click on "Clear" that arrives in the middle of
    // the load is handled within a slice (well within a frame of 16 ms), empties the list, and
    // the load goes on adding the rest.
    void clearArrivingDuringASlicedLoad() {
        SlicedEventLoop events;
        WindowFixture f(WindowOptions{.yield = &events});
        QVERIFY(f.show());
        const QStringList lines = typeLongListPath(f);
        constexpr int arrivesAt = 50;
        int clearedAt = -1;
        QPushButton& clear = f.window.button("Command8");
        events.beforeEachCall = [&](int call) {
            if (call == arrivesAt) {
                const QPoint at = clear.rect().center();
                for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    const Qt::MouseButtons held =
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
                    QCoreApplication::postEvent(
                        &clear, new QMouseEvent(type, at, clear.mapToGlobal(at), Qt::LeftButton,
                                                held, Qt::NoModifier));
                }
            }
        };
        QObject::connect(&clear, &QPushButton::clicked, &clear, [&] { clearedAt = events.calls; });
        f.press("Command10");

        QCOMPARE(events.calls, 200);
        QVERIFY(clearedAt >= arrivesAt);
        QVERIFY2(clearedAt - arrivesAt <= QtYield::SliceNs / 1'000'000 + 1,
                 qPrintable(QString("cleared %1 ms after the click").arg(clearedAt - arrivesAt)));
        // The load yields after reading a field and before adding it: the field read before
        // the call that ran the clear, and every later one, are in the list.
        QCOMPARE(itemsOf(f.list("List2")), lines.mid(clearedAt - 1));
    }

    // Through Qt's own event loop: a click waiting in the queue when the load starts is
    // handled once the load's first slice has passed, long before the load ends.
    void clickOnAnotherListGetsThroughDuringTheLoad() {
        SlicedEventLoop events;
        WindowFixture f(WindowOptions{.yield = &events});
        QVERIFY(f.show());
        typeLongListPath(f);

        int loadedAtClick = -1;
        events.afterEachCall = [&] {
            if (loadedAtClick == -1 && f.list("List3").ListIndex() == 1)
                loadedAtClick = f.list("List2").ListCount() - int(startItems.size());
        };
        QWidget* viewport = f.list("List3").widget()->viewport();
        const QPoint at = f.itemCentre(f.list("List3"), 1);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held =
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QCoreApplication::postEvent(viewport,
                                        new QMouseEvent(type, at, viewport->mapToGlobal(at),
                                                        Qt::LeftButton, held, Qt::NoModifier));
        }
        f.press("Command10");

        QCOMPARE(f.list("List2").ListCount(), int(startItems.size()) + 200);
        QCOMPARE(loadedAtClick, int(QtYield::SliceNs / 1'000'000) - 1);
        // The click ran its handler too: the pair's other half is current.
        QCOMPARE(f.list("List3").ListIndex(), 1);
        QCOMPARE(f.list("List4").ListIndex(), 1);
    }
};

} // namespace quorvane::test

QTEST_MAIN(quorvane::test::tst_PanelsOnScreen)
#include "tst_panelsonscreen.moc"
