#include "recoveryfile.h"
#include "safewrite.h"
#include "sessionrecovery.h"
#include "startcontents.h"
#include "windowfixture.h"
#include "windowhistory.h"

#include <QDir>
#include <thread>

namespace quorvane::test {

namespace {

QByteArray stateOf(const Form& window) {
    return RecoveryFile::encode(window, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// The recovery copy in the real window: offered after the greeting, restored as one action,
// gone after a normal close, which also waits for a save under way.
class tst_RecoveryWindow : public QObject {
    Q_OBJECT

private slots:
    void restoredAfterTheGreetingAsOneUndoableAction() {
        QTemporaryDir state;
        QByteArray left;
        {
            // A session that is killed: its copy stays (nothing closes it normally).
            WindowFixture dead;
            dead.window.keepRecoveryIn(state.path());
            QVERIFY(dead.show());
            fill(dead.list(u"list1"_qs), {u"kept one"_qs, u"kept two"_qs});
            dead.list(u"list1"_qs).setListIndex(1);
            fill(dead.list(u"List5"_qs), {u"x"_qs, u"y"_qs, u"z"_qs});
            dead.list(u"List5"_qs).setSelected(0, true);
            dead.list(u"List5"_qs).setSelected(2, true);
            dead.window.textBox(u"Text3"_qs).setText(u"left text"_qs);
            dead.window.recovery()->checkNow();
            dead.window.panels().writer().finish();
            left = stateOf(dead.window);
            // What a kill leaves: the file; the lock goes with the process.
            const QString copy = dead.window.recovery()->path();
            const QByteArray bytes = readBytes(copy);
            dead.window.close();
            writeBytes(copy, bytes);
            QFile lock(QString(copy).replace(u".recovery"_qs, u".lock"_qs));
            QVERIFY(lock.open(QIODevice::WriteOnly));
        }
        WindowFixture f;
        f.messages.script = {MessageBox::Ok, MessageBox::Yes};
        f.window.keepRecoveryIn(state.path());
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QCOMPARE(f.messages.asked.size(), 2);
        QCOMPARE(f.messages.asked[0].buttons, MessageBox::OkOnly); // the greeting first
        QCOMPARE(f.messages.asked[1].buttons, MessageBox::YesNo);
        QCOMPARE(stateOf(f.window), left);
        QCOMPARE(f.window.listBox(u"List5"_qs).Selected(2), true);
        QCOMPARE(f.caption(u"Label1"_qs), u"2"_qs);
        QVERIFY(f.window.history().undo());
        QCOMPARE(itemsOf(f.list(u"list1"_qs)), startItems(u"list1"_qs));
        // Text boxes are no part of an undo step, as after a load of the form state.
        QCOMPARE(f.window.textBox(u"Text3"_qs).Text(), u"left text"_qs);
        QCOMPARE(f.window.history().history().undoCount(), 0);
        f.window.close();
        QCOMPARE(filesIn(state.path()), QStringList());
    }

    // Without a file left behind the start asks nothing more than the greeting; a normal
    // close leaves no file.
    void normalCloseLeavesNothing() {
        QTemporaryDir state;
        WindowFixture f;
        f.window.keepRecoveryIn(state.path());
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QCOMPARE(f.messages.asked.size(), 1);
        f.list(u"List2"_qs).AddItem(u"unsaved"_qs);
        f.window.recovery()->checkNow();
        f.window.panels().writer().finish();
        QCOMPARE(filesIn(state.path()).size(), 2);
        QTest::keyClick(&f.window, Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!f.window.isVisible());
        QCOMPARE(filesIn(state.path()), QStringList());
    }

    // Closing while a save is under way ends the save first.
    void closeFinishesTheSave() {
        static std::atomic<bool> hold{true};
        static std::atomic<bool> reached{false};
        SafeWrite::setTestHooks({[](const char*) {
                                     reached = true;
                                     while (hold)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                 },
                                 false});
        WindowFixture f;
        QVERIFY(f.show());
        const QString path = f.dir.filePath(u"list.lst"_qs);
        f.window.textBox(u"Text2"_qs).setText(path);
        fill(f.list(u"List2"_qs), {u"written before the end"_qs});
        QTest::mouseClick(&f.window.button(u"Command9"_qs), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return reached.load(); }));
        std::thread later([] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            hold = false;
        });
        f.window.close();
        later.join();
        SafeWrite::setTestHooks({});
        QCOMPARE(readBytes(path), QByteArray("written before the end\r\n"));
    }
};

} // namespace quorvane::test

QTEST_MAIN(quorvane::test::tst_RecoveryWindow)
#include "tst_recoverywindow.moc"
