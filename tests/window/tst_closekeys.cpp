#include "qtmessagebox.h"
#include "windowfixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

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

// Types keys into the first modal box that opens, from inside the box's own event loop, as a
// user at the keyboard would; records what was open.
class KeysIntoBox final : public QObject {
public:
    KeysIntoBox(Qt::Key key, Qt::KeyboardModifiers modifiers)
        : m_key(key)
        , m_modifiers(modifiers) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            m_timer.stop();
            boxText = box->text();
            QTest::keyClick(box, m_key, m_modifiers);
            // A key that does not close the box leaves it open: close it as a user would.
            if (box->isVisible()) {
                stayedOpen = true;
                box->close();
            }
        });
        m_timer.start(5);
    }
    QString boxText;
    bool stayedOpen = false;

private:
    QTimer m_timer;
    Qt::Key m_key;
    Qt::KeyboardModifiers m_modifiers;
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

    // With a message box open the keys close the box, as its own close button would (its
    // safest answer), and then the window; other keys do neither.
    void ctrlQAndWInAMessageBox_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("answer");
        const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
        const int ok = MessageBox::OkOnly;
        const int ari = MessageBox::AbortRetryIgnore;
        QTest::newRow("Ctrl+Q, OK box")
            << int(Qt::Key_Q) << ctrl << ok << true << int(MessageBox::Ok);
        QTest::newRow("Ctrl+W, OK box")
            << int(Qt::Key_W) << ctrl << ok << true << int(MessageBox::Ok);
        QTest::newRow("Ctrl+Q, Abort/Retry/Ignore: Abort")
            << int(Qt::Key_Q) << ctrl << ari << true << int(MessageBox::Abort);
        QTest::newRow("Ctrl+W, Abort/Retry/Ignore: Abort")
            << int(Qt::Key_W) << ctrl << ari << true << int(MessageBox::Abort);
        QTest::newRow("q alone") << int(Qt::Key_Q) << Qt::KeyboardModifiers() << ok << false
                                 << int(MessageBox::Ok);
        QTest::newRow("Ctrl+E") << int(Qt::Key_E) << ctrl << ari << false << int(MessageBox::Abort);
    }
    void ctrlQAndWInAMessageBox() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, buttons);
        QFETCH(bool, closes);
        QFETCH(int, answer);
        WindowFixture f;
        QVERIFY(f.show());
        CloseWatch watch;
        f.window.installEventFilter(&watch);
        QtMessageBox messages(&f.window);
        KeysIntoBox keys(Qt::Key(key), modifiers);
        const MessageBox::Answer answered =
            messages.show(QStringLiteral("a box"), MessageBox::Buttons(buttons));
        QCOMPARE(keys.boxText, QStringLiteral("a box"));
        QCOMPARE(keys.stayedOpen, !closes);
        QCOMPARE(int(answered), answer);
        // The window closes once the handler that showed the box has its answer.
        QCOMPARE(watch.closes, 0);
        if (closes)
            QTRY_VERIFY(!f.window.isVisible());
        else
            QTest::qWait(20);
        QCOMPARE(watch.closes, closes ? 1 : 0);
        QCOMPARE(f.window.isVisible(), !closes);
    }

    // Ctrl+Q in the greeting, before the window is on the screen: the window never appears and
    // is closed, so the program ends as when the window is closed (the end-to-end check sees
    // the real program end with exit status 0).
    void ctrlQInTheGreeting() {
        ScriptedFileDialog dialogs;
        ScriptedYield yield;
        QtClipboard clipboard;
        QTemporaryDir dir;
        QtMessageBox messages;
        frmmain window({messages, dialogs, yield, clipboard, dir.path()});
        messages.setParentWidget(&window);
        CloseWatch watch;
        window.installEventFilter(&watch);
        KeysIntoBox keys(Qt::Key_Q, Qt::ControlModifier);
        window.show();
        QVERIFY(keys.boxText.startsWith(QStringLiteral("need help")));
        QVERIFY(!keys.stayedOpen);
        QVERIFY(window.testAttribute(Qt::WA_DontShowOnScreen));
        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(watch.closes, 1);
    }
};

QTEST_MAIN(tst_closekeys)
#include "tst_closekeys.moc"
