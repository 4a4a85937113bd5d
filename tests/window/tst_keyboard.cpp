/*
 * Checks what Enter and its neighbours on the keyboard do: on a button given to pressOnEnter they
 * press it once, in a text box they run the action that belongs to the box. The first tests use a
 * bare button; the others build their own WindowFixture, so what one test types or removes does
 * not reach the next. Keys are sent straight to a widget, and the outcome is read from click
 * counts, list contents and captions.
 */
#include "keyboard.h"
#include "windowdesign.h"
#include "windowfixture.h"

#include <QApplication>
#include <QSignalSpy>

using namespace quorvane;
using namespace quorvane::test;

class tst_keyboard : public QObject {
    Q_OBJECT
private slots:
    void enterOnAButtonPressesIt_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<int>("presses");
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false << 1;
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier) << false << 1;
        QTest::newRow("Shift+Return")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << 1;
        QTest::newRow("Space, as before")
            << int(Qt::Key_Space) << Qt::KeyboardModifiers() << false << 1;
        // The row sends a press, one auto-repeated press and a release, which must add up to one
        // click.
        QTest::newRow("held Return presses once")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true << 1;
        QTest::newRow("Ctrl+Return is no press")
            << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << 0;
        QTest::newRow("a letter is no press")
            << int(Qt::Key_A) << Qt::KeyboardModifiers() << false << 0;
    }
    void enterOnAButtonPressesIt() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(int, presses);
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("press me"), &window);
        pressOnEnter(*button);
        // Attached before the first key, so the count starts from zero.
        QSignalSpy clicked(button, &QPushButton::clicked);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::sendKeyEvent(QTest::Press, button, Qt::Key(key), QString(), modifiers);
        // The last argument of the event marks it as an auto-repeat, as the keyboard sends while a
        // key is held.
        if (autoRepeat) {
            QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QString(), true);
            QApplication::sendEvent(button, &repeat);
        }
        QTest::sendKeyEvent(QTest::Release, button, Qt::Key(key), QString(), modifiers);
        // Counted after the release, because a push button answers Space when the key comes up,
        // not when it goes down.
        QCOMPARE(clicked.size(), presses);
    }

    // A disabled button stays unpressed whatever key reaches it.
    void enterOnADisabledButtonDoesNothing() {
        // Disabled after pressOnEnter has run, so the button's state must count when the key
        // arrives, not when it was set up.
        QPushButton button(QStringLiteral("off"));
        pressOnEnter(button);
        button.setEnabled(false);
        QSignalSpy clicked(&button, &QPushButton::clicked);
        QTest::keyClick(&button, Qt::Key_Return);
        QCOMPARE(clicked.size(), 0);
    }

    void theWindowStartsInText1() {
        WindowFixture f;
        QVERIFY(f.show());
        // Without an active window the application has no focus widget, and the checks below would
        // have nothing to look at.
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QVERIFY(QApplication::focusWidget() != nullptr);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("Text1"));
        // A stray Space there types a blank instead of emptying list1.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // list1 starts with ten items, and all ten must still be there.
        QCOMPARE(f.list("list1").ListCount(), ListBox::Index(10));
    }

    // The scripted dialogs answer at once, so every handler may run.
    void everyButtonOfTheWindowPressesOnEnter() {
        WindowFixture f;
        QVERIFY(f.show());
        QList<QPushButton*> buttons;
        for (const ControlDesign& design : WindowDesign::controls()) {
            if (design.kind == ControlDesign::Kind::CommandButton)
                buttons << &f.window.button(design.name);
        }
        // The window holds as many push buttons as the design lists, so the loop below leaves none
        // out.
        QCOMPARE(f.window.findChildren<QPushButton*>().size(), buttons.size());
        for (QPushButton* button : buttons) {
            // A new spy for each button counts that button's clicks alone.
            QSignalSpy clicked(button, &QPushButton::clicked);
            QTest::keyClick(button, Qt::Key_Return);
            QVERIFY2(clicked.size() == 1, qPrintable(button->objectName()));
        }
        // The handlers run above may have left list1 empty. This item gives Command1 something to
        // clear, so the zero below comes from the key.
        f.list("list1").AddItem("back");
        QTest::keyClick(&f.window.button("Command1"), Qt::Key_Return);
        QCOMPARE(f.list("list1").ListCount(), ListBox::Index(0));
        QCOMPARE(f.caption("Label1"), QString("0"));
    }

    // Text5 has an action of its own, while Text3 and Text4 share one that takes the text of both.
    void enterInATextBoxRunsItsButton_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::newRow("Text5 Return: select") << "Text5" << int(Qt::Key_Return);
        QTest::newRow("Text5 keypad Enter: select") << "Text5" << int(Qt::Key_Enter);
        QTest::newRow("Text3 Return: add both") << "Text3" << int(Qt::Key_Return);
        QTest::newRow("Text4 Return: add both") << "Text4" << int(Qt::Key_Return);
        QTest::newRow("Text4 keypad Enter: add both") << "Text4" << int(Qt::Key_Enter);
    }
    void enterInATextBoxRunsItsButton() {
        QFETCH(QString, box);
        QFETCH(int, key);
        WindowFixture f;
        QVERIFY(f.show());
        // The three boxes are filled in each row, so running the wrong action would show in a
        // list. "DROP 2" finds "drag n drop 2", so capitals make no difference to the match.
        f.edit("Text5").setText("DROP 2");
        f.edit("Text3").setText("left");
        f.edit("Text4").setText("right");
        // A keypad Enter comes with the keypad modifier, which must not keep the action from
        // running.
        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(&f.edit(box), Qt::Key(key), modifiers);
        if (box == "Text5") {
            QCOMPARE(shownItemsOf(f.list("List6")),
                     QStringList({"drag n droped", "drag n drop 2"}));
            // List3 unchanged shows that "add both" did not run as well.
            QCOMPARE(shownItemsOf(f.list("List3")), QStringList({"zr", "zr2"}));
        } else {
            QCOMPARE(shownItemsOf(f.list("List3")), QStringList({"zr", "zr2", "left"}));
            QCOMPARE(shownItemsOf(f.list("List4")), QStringList({"pw", "pw2", "right"}));
            QCOMPARE(shownItemsOf(f.list("List6")), QStringList({"drag n droped"}));
        }
    }

    // Text1 has its own Enter, which adds once; the "add" button must not add a second time.
    void enterInText1AddsOnce() {
        WindowFixture f;
        QVERIFY(f.show());
        f.edit("Text1").setText("typed");
        QTest::keyClick(&f.edit("Text1"), Qt::Key_Return);
        // Ten items at the start and one added make 11; a second add would make 12.
        QCOMPARE(f.list("list1").ListCount(), ListBox::Index(11));
        QVERIFY(shownItemsOf(f.list("list1")).contains("typed"));
        QCOMPARE(f.edit("Text1").text(), QString());
    }
};

QTEST_MAIN(tst_keyboard)
#include "tst_keyboard.moc"
