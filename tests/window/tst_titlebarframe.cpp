#include "titlebarframe.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QToolButton>

using namespace quorvane;
using namespace quorvane::test;

// The frame the main window sits in on Wayland, where Qt's own title bar would show minimize
// and maximize buttons. It runs on any platform; the program uses it on Wayland only.
class tst_titlebarframe : public QObject {
    Q_OBJECT
private slots:
    void onlyWaylandGetsTheFrame() {
        WindowFixture f;
        QCOMPARE(QGuiApplication::platformName(), QString("offscreen"));
        QVERIFY(titleBarFrameWhereNeeded(f.window) == nullptr);
        QVERIFY(f.window.isWindow());
    }

    // The client area keeps its size below a title bar that has the window's title and a
    // close button, and nothing else to press.
    void aTitleAndACloseButtonAboveTheWindow() {
        WindowFixture f;
        const QSize client = f.window.size();
        TitleBarFrame frame(f.window);
        f.window.show(); // the greeting first, while nothing is on the screen
        QCOMPARE(f.messages.asked.size(), 1);
        QVERIFY(!frame.isVisible());
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(f.messages.asked.size(), 1);
        QCOMPARE(frame.windowTitle(), f.window.windowTitle());
        // Typing goes to Text1 at once, as without the frame.
        QApplication::setActiveWindow(&frame);
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QVERIFY(QApplication::focusWidget() != nullptr);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("Text1"));
        QCOMPARE(f.window.size(), client);
        QCOMPARE(f.window.pos(), QPoint(0, frame.titleBarHeight()));
        QCOMPARE(frame.minimumSize(), frame.maximumSize());
        QCOMPARE(frame.size(), client + QSize(0, frame.titleBarHeight()));
        const QList<QToolButton*> buttons = frame.findChildren<QToolButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first(), &frame.closeButton());
        QCOMPARE(buttons.first()->accessibleName(), QString("Close"));
        QVERIFY(frame.closeButton().geometry().right() == frame.width() - 1);
        // A screen reader sees the frame as the window.
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&frame);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), f.window.windowTitle());
    }

    void theCloseButtonAndTheKeysCloseTheFrame_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("close button") << false;
        QTest::newRow("Ctrl+Q in Text1") << true;
    }
    void theCloseButtonAndTheKeysCloseTheFrame() {
        QFETCH(bool, byKey);
        WindowFixture f;
        TitleBarFrame frame(f.window);
        f.window.show();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QApplication::setActiveWindow(&frame);
        if (byKey) {
            f.edit("Text1").setFocus();
            QTest::keyClick(&f.edit("Text1"), Qt::Key_Q, Qt::ControlModifier);
        } else {
            QTest::mouseClick(&frame.closeButton(), Qt::LeftButton);
        }
        QVERIFY(!frame.isVisible());
    }
};

QTEST_MAIN(tst_titlebarframe)
#include "tst_titlebarframe.moc"
