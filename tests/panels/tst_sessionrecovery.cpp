#include "filebytes.h"
#include "listhelpers.h"
#include "memorywindow.h"
#include "recoveryfile.h"
#include "sessionrecovery.h"
#include "useractions.h"

#include <memory>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace quorvane::test {

namespace {

QByteArray stateOf(const Form& window) {
    return RecoveryFile::encode(window, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
}

// One running instance: the window in memory with its own recovery copy in folder.
struct Instance {
    explicit Instance(const QString& folder)
        : recovery(w.form, w.panels->actions(), w.panels->writer(), folder) {}
    bool begin() { return recovery.begin(); }
    void settle() {
        recovery.checkNow();
        w.panels->writer().finish();
    }
    MemoryWindow w;
    SessionRecovery recovery;
};

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// An instance that did its work and died: its file stays, its lock is free.
QByteArray leaveBehind(const QString& folder, const QString& text, const QStringList& items) {
    Instance died(folder);
    [&] {
        QVERIFY(died.begin());
    }();
    died.w.text(u"Text2"_qs).setText(text);
    fill(died.w.list(u"List2"_qs), items);
    died.w.list(u"List2"_qs).setListIndex(0);
    died.settle();
    return stateOf(died.w.form);
}

} // namespace

class tst_SessionRecovery : public QObject {
    Q_OBJECT

private slots:
    // A change is in the file after the next check; a check that finds nothing changed writes
    // nothing; a normal close removes the file and its lock.
    void followsTheWorkAndGoesOnClose() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"state/Quorvane"_qs);
        Instance one(folder);
        QVERIFY(one.begin());
        // Made for the user alone.
        QCOMPARE(QFileInfo(folder).permissions() &
                     ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser | QFile::ReadOwner |
                       QFile::WriteOwner | QFile::ExeOwner),
                 0);
        one.settle();
        const QString path = one.recovery.path();
        QVERIFY(QFileInfo(path).isFile());
        one.w.list(u"List6"_qs).AddItem(u"added"_qs);
        one.w.list(u"List6"_qs).setListIndex(0);
        one.w.text(u"Text5"_qs).setText(u"typed"_qs);
        one.settle();
        const QByteArray written = readBytes(path);
        std::optional<RecoveryState> state = RecoveryFile::decode(written, one.w.form);
        QVERIFY(state);
        MemoryWindow fresh;
        RecoveryFile::apply(*state, fresh.form);
        QCOMPARE(stateOf(fresh.form), stateOf(one.w.form));
        // Unchanged: the same bytes, time included.
        QTest::qWait(5);
        one.settle();
        QCOMPARE(readBytes(path), written);
        QCOMPARE(filesIn(folder).size(), 2);
        one.recovery.closeNormally();
        QCOMPARE(filesIn(folder), QStringList());
    }

    // Nothing is copied while an action runs (a load that lets events run is half done then);
    // the first check after it copies.
    void noCopyInTheMiddleOfAnAction() {
        QTemporaryDir dir;
        Instance one(dir.path());
        QVERIFY(one.begin());
        {
            const UserActions::Scope scope(one.w.panels->actions(), u"Command10"_qs, "Click");
            one.w.list(u"List2"_qs).AddItem(u"half"_qs);
            one.settle();
            QVERIFY(!QFileInfo::exists(one.recovery.path()));
        }
        one.settle();
        QVERIFY(readBytes(one.recovery.path()).contains("half"));
        one.recovery.closeNormally();
    }

    // The timer writes by itself within its interval.
    void writesWithinItsInterval() {
        QTemporaryDir dir;
        Instance one(dir.path());
        QVERIFY(one.begin());
        one.recovery.start(50);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(one.recovery.path()).isFile(), 2000);
        one.w.list(u"List2"_qs).AddItem(u"later"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(readBytes(one.recovery.path()).contains("later"), 2000);
        one.recovery.closeNormally();
    }

    // A file left behind is offered; Yes puts back every list and text box exactly; the old
    // file goes once this session's own copy holds the state. No discards it. A running
    // instance's file is never offered.
    void offersWhatADeadSessionLeft_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void offersWhatADeadSessionLeft() {
        QFETCH(bool, accept);
        QTemporaryDir dir;
        const QByteArray left = leaveBehind(dir.path(), u"kept"_qs, {u"b"_qs, u"a"_qs});
        Instance running(dir.path());
        QVERIFY(running.begin());
        running.settle();

        Instance next(dir.path());
        QVERIFY(next.begin());
        const QByteArray before = stateOf(next.w.form);
        next.w.messages.script = {accept ? MessageBox::Yes : MessageBox::No};
        int restored = 0;
        next.recovery.offer(next.w.messages, [&] { ++restored; });
        QCOMPARE(next.w.messages.asked.size(), 1);
        QCOMPARE(next.w.messages.asked[0].buttons, MessageBox::YesNo);
        QVERIFY2(next.w.messages.asked[0].text.startsWith(u"Quorvane did not close normally. "
                                                          "Restore the lists and text boxes"_qs),
                 qPrintable(next.w.messages.asked[0].text));
        QCOMPARE(restored, accept ? 1 : 0);
        QCOMPARE(stateOf(next.w.form), accept ? left : before);
        next.w.panels->writer().finish();
        // Left: the running instance's file and lock, this one's lock, and after a Yes its
        // copy of the restored state; the dead session's pair is gone.
        const auto name = [](const QString& path) {
            return QFileInfo(path).fileName();
        };
        const QString runningLock =
            name(running.recovery.path()).replace(u".recovery"_qs, u".lock"_qs);
        const QString nextLock = name(next.recovery.path()).replace(u".recovery"_qs, u".lock"_qs);
        QStringList expected{name(running.recovery.path()), runningLock, nextLock};
        if (accept) {
            expected << name(next.recovery.path());
            QVERIFY(RecoveryFile::decode(readBytes(next.recovery.path()), next.w.form));
        }
        expected.sort();
        QCOMPARE(filesIn(dir.path()), expected);
    }

    // Two left behind: offered one at a time, newest first, each saying which it is; after a
    // Yes the older stays for the next start.
    void severalAreOfferedOneAtATime() {
        QTemporaryDir dir;
        leaveBehind(dir.path(), u"older"_qs, {u"old"_qs});
        QTest::qWait(20);
        const QByteArray newer = leaveBehind(dir.path(), u"newer"_qs, {u"new"_qs});
        Instance next(dir.path());
        QVERIFY(next.begin());
        next.w.messages.script = {MessageBox::Yes};
        next.recovery.offer(next.w.messages, {});
        QCOMPARE(next.w.messages.asked.size(), 1);
        QVERIFY(next.w.messages.asked[0].text.contains(u"(1 of 2 such sessions, newest first)"_qs));
        QCOMPARE(stateOf(next.w.form), newer);
        next.recovery.closeNormally();

        Instance third(dir.path());
        QVERIFY(third.begin());
        third.w.messages.script = {MessageBox::Yes};
        third.recovery.offer(third.w.messages, {});
        QCOMPARE(third.w.messages.asked.size(), 1);
        QVERIFY(!third.w.messages.asked[0].text.contains(u" of "_qs));
        QCOMPARE(third.w.text(u"Text2"_qs).Text(), u"older"_qs);
        third.recovery.closeNormally();
        QCOMPARE(filesIn(dir.path()), QStringList());
    }

    // A damaged file is set aside and not offered; nothing else changes.
    void damagedFileIsSetAside() {
        QTemporaryDir dir;
        leaveBehind(dir.path(), u"x"_qs, {u"y"_qs});
        const QStringList left = filesIn(dir.path());
        const QString data = dir.filePath(left.filter(u".recovery"_qs).first());
        QByteArray bytes = readBytes(data);
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 1);
        writeBytes(data, bytes);
        Instance next(dir.path());
        QVERIFY(next.begin());
        const QByteArray before = stateOf(next.w.form);
        next.recovery.offer(next.w.messages, {});
        QCOMPARE(next.w.messages.asked.size(), 0);
        QCOMPARE(stateOf(next.w.form), before);
        const QString damaged = QString(data).replace(u".recovery"_qs, u".damaged"_qs);
        QCOMPARE(readBytes(damaged), bytes);
        QVERIFY(!QFileInfo::exists(data));
    }

    // Without a folder (no home) nothing is kept and nothing is asked.
    void noFolderKeepsNothing() {
        Instance none{QString()};
        QVERIFY(!none.begin());
        none.recovery.offer(none.w.messages, {});
        none.settle();
        QCOMPARE(none.w.messages.asked.size(), 0);
        none.recovery.closeNormally();
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_SessionRecovery)
#include "tst_sessionrecovery.moc"
