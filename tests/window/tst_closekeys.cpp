/*
 * Checks the window's close shortcuts by sending one key press per data row and counting what
 * arrives. For each row a fresh window is shown and made active, a CloseWatch is installed on it
 * as an event filter, the row's control gets the focus and the key is sent there. The row passes
 * when both the number of close events and the window's visibility agree with its last column.
 */
#include "windowfixture.h"

#include <QApplication>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Counts the close events a window receives and whether it accepted them.
class CloseWatch final : public QObject {
public:
    int closes = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close)
            ++closes;
        // False lets the event go on to the window, so a close really happens and isVisible() can
        // be compared afterwards.
        return false;
    }
};

} // namespace

class tst_closekeys : public QObject {
    Q_OBJECT
private slots:
    // Wherever the focus is, Ctrl+Q and Ctrl+W close the window through the same close event
    // as the window manager's close button; the same letters without Ctrl are typed.
    void ctrlQAndWCloseTheWindow_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("closes");
        const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
        QTest::newRow("Ctrl+Q in Text1") << "Text1" << int(Qt::Key_Q) << ctrl << true;
        QTest::newRow("Ctrl+W in Text1") << "Text1" << int(Qt::Key_W) << ctrl << true;
        QTest::newRow("Ctrl+Q on list1") << "list1" << int(Qt::Key_Q) << ctrl << true;
        QTest::newRow("Ctrl+W on a button") << "Command6" << int(Qt::Key_W) << ctrl << true;
        QTest::newRow("Ctrl+W in Text5") << "Text5" << int(Qt::Key_W) << ctrl << true;
        QTest::newRow("q alone is typed")
            << "Text1" << int(Qt::Key_Q) << Qt::KeyboardModifiers() << false;
        QTest::newRow("w alone is typed")
            << "Text5" << int(Qt::Key_W) << Qt::KeyboardModifiers() << false;
    }
    void ctrlQAndWCloseTheWindow() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, closes);
        WindowFixture f;
        QVERIFY(f.show());
        QApplication::setActiveWindow(&f.window);
        // setFocus() gives a widget the keyboard focus only in an active window, so the activation
        // has to have gone through first.
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        CloseWatch watch;
        f.window.installEventFilter(&watch);
        QWidget* target = f.window.widget(focus);
        QVERIFY(target != nullptr);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key), modifiers);
        // A Ctrl row needs exactly 1, so a shortcut that closed the window twice would fail too; a
        // typed letter needs 0.
        QCOMPARE(watch.closes, closes ? 1 : 0);
        QCOMPARE(f.window.isVisible(), !closes);
    }
};

QTEST_MAIN(tst_closekeys)
#include "tst_closekeys.moc"
