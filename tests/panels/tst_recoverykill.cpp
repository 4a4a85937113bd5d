#include "memorywindow.h"
#include "recoverystate.h"
#include "sessionrecovery.h"

#include <csignal>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <random>

namespace quorvane::test {

namespace {

constexpr int interval = 300; // ms, the child's recovery interval
// How far behind the kill the offered state may have stopped being the window's: the
// interval and the write of full lists with their sync, with room for a slow machine.
constexpr qint64 allowedAge = interval + 2500;

struct Step {
    qint64 at;
    size_t state;
};

QList<Step> stepsIn(const QString& path) {
    QFile file(path);
    QList<Step> steps;
    if (!file.open(QIODevice::ReadOnly))
        return steps;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            steps.append({fields[0].toLongLong(), size_t(fields[1].toULongLong())});
    }
    return steps;
}

} // namespace

// The program killed at random moments while it works: the next start offers exactly the
// state after some completed action, one the window still held no longer than the recovery
// delay before the kill, never a mixture of two.
class tst_RecoveryKill : public QObject {
    Q_OBJECT

private slots:
    void killedAtRandomMoments() {
        const int rounds = qEnvironmentVariableIntValue("QUORVANE_KILL_ROUNDS") > 0
                               ? qEnvironmentVariableIntValue("QUORVANE_KILL_ROUNDS")
                               : 8;
        // QUORVANE_KILL_SEED replays a run: the seeds and delays of its rounds follow from it.
        const quint32 first = qEnvironmentVariableIsSet("QUORVANE_KILL_SEED")
                                  ? qgetenv("QUORVANE_KILL_SEED").toUInt()
                                  : QRandomGenerator::global()->generate();
        qInfo("QUORVANE_KILL_SEED=%u", first);
        std::mt19937 random(first);
        for (int round = 0; round < rounds; ++round) {
            QTemporaryDir state;
            QTemporaryDir work;
            const unsigned seed = random();
            const int delay = 200 + int(random() % 2800);
            QProcess child;
            child.start(
                QStringLiteral(QUORVANE_RECOVERYKILL_CHILD),
                {state.path(), work.path(), QString::number(interval), QString::number(seed)});
            QVERIFY(child.waitForReadyRead(20000));
            QCOMPARE(child.readLine(), QByteArray("ready\n"));
            const qint64 ready = QDateTime::currentMSecsSinceEpoch();
            QTest::qWait(delay);
            const qint64 killed = QDateTime::currentMSecsSinceEpoch();
            ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));
            const QString what = QStringLiteral("seed %1, killed after %2 ms").arg(seed).arg(delay);

            const QList<Step> steps = stepsIn(work.filePath(QStringLiteral("steps.log")));
            QVERIFY2(!steps.isEmpty(), qPrintable(what));
            MemoryWindow next;
            SessionRecovery recovery(next.form, next.panels->actions(), next.panels->writer(),
                                     state.path());
            QVERIFY(recovery.begin());
            next.messages.script = {MessageBox::Yes};
            recovery.offer(next.messages, {});
            if (next.messages.asked.isEmpty()) {
                // Killed before the first copy was written.
                QVERIFY2(killed - ready < allowedAge, qPrintable(what));
                QVERIFY2(QDir(state.path()).entryList({QStringLiteral("*.damaged")}).isEmpty(),
                         qPrintable(what));
                recovery.closeNormally();
                continue;
            }
            const size_t offered = stateHash(next.form);
            // The latest action after which the window held that state, and when it stopped.
            qint64 heldUntil = -1;
            qsizetype after = -1;
            for (qsizetype i = 0; i < steps.size(); ++i) {
                if (steps[i].state == offered) {
                    heldUntil = i + 1 < steps.size() ? steps[i + 1].at : killed;
                    after = i;
                }
            }
            qInfo("%s: %lld actions, offered the state after action %lld", qPrintable(what),
                  qlonglong(steps.size() - 1), qlonglong(after));
            QVERIFY2(heldUntil >= 0, qPrintable(what + QStringLiteral(": a state no action left")));
            QVERIFY2(
                killed - heldUntil <= allowedAge,
                qPrintable(what + QStringLiteral(": a state %1 ms old").arg(killed - heldUntil)));
            recovery.closeNormally();
        }
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_RecoveryKill)
#include "tst_recoverykill.moc"
