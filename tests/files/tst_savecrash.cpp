// A save killed at any step leaves the file it replaces whole: the old content or the new,
// byte for byte. A child process (savecrashchild) saves full lists over an existing file in
// each of the three formats; the test traces its system calls and kills it (SIGKILL) at one
// step after another: before and after every open, sync, link and rename of the save, the
// first and last write, and steps spread over the rest. Between two system calls nothing
// changes on disk, so these steps cover every state a kill at a random moment could leave.

#include "filehelpers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvane::test {

namespace {

// One system call stop of the traced save: the call, on its way in or on its way out.
struct Step {
    long call = -1;
    bool entry = true;
};

struct Run {
    QList<Step> steps;
    bool killed = false;
    int exitCode = -1;
    QString problem;
};

// The calls where a save changes what a folder holds or what is on disk, each a step to kill
// before and after.
bool changesFiles(long call) {
    switch (call) {
#ifdef SYS_open
    case SYS_open:
#endif
#ifdef SYS_rename
    case SYS_rename:
#endif
#ifdef SYS_link
    case SYS_link:
#endif
#ifdef SYS_unlink
    case SYS_unlink:
#endif
    case SYS_openat:
    case SYS_fsync:
    case SYS_fdatasync:
    case SYS_ftruncate:
    case SYS_fchmod:
    case SYS_fchown:
    case SYS_linkat:
    case SYS_renameat:
    case SYS_renameat2:
    case SYS_unlinkat:
        return true;
    default:
        return false;
    }
}

bool writes(long call) {
    return call == SYS_write || call == SYS_pwrite64 || call == SYS_writev || call == SYS_pwritev;
}

QString stepName(const Step& step) {
    const char* name = step.call == SYS_openat      ? "openat"
                       : step.call == SYS_write     ? "write"
                       : step.call == SYS_fsync     ? "fsync"
                       : step.call == SYS_fdatasync ? "fdatasync"
                       : step.call == SYS_linkat    ? "linkat"
                       : step.call == SYS_renameat  ? "renameat"
                       : step.call == SYS_renameat2 ? "renameat2"
#ifdef SYS_rename
                       : step.call == SYS_rename ? "rename"
#endif
                       : step.call == SYS_unlinkat ? "unlinkat"
                       : step.call == SYS_close    ? "close"
                                                   : nullptr;
    return QStringLiteral("%1 %2").arg(
        step.entry ? QStringLiteral("before") : QStringLiteral("after"),
        name ? QString::fromLatin1(name) : QStringLiteral("system call %1").arg(step.call));
}

// Runs the child; with stop, traces its save step by step and kills it at step killAt (never
// when killAt is negative).
Run runChild(const QStringList& arguments, bool stop, int killAt = -1) {
    Run run;
    QList<QByteArray> bytes{QByteArrayLiteral(QUORVANE_SAVECRASH_CHILD)};
    for (const QString& argument : arguments)
        bytes << QFile::encodeName(argument);
    if (stop)
        bytes << QByteArrayLiteral("stop");
    std::vector<char*> argv;
    for (QByteArray& argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The leak check at exit traces the process itself, which a traced process refuses; the
    // runs left alone still check for leaks.
    QByteArray tracedOptions = qgetenv("ASAN_OPTIONS");
    tracedOptions += tracedOptions.isEmpty() ? "detect_leaks=0" : ":detect_leaks=0";

    const pid_t child = ::fork();
    if (child < 0) {
        run.problem = QStringLiteral("no child process");
        return run;
    }
    if (child == 0) {
        if (stop)
            ::setenv("ASAN_OPTIONS", tracedOptions.constData(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (stop) {
        if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
            run.problem = QStringLiteral("the child did not stop before its save");
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return run;
        }
        ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
        long signal = 0; // the SIGSTOP it stopped at is swallowed
        for (;;) {
            if (::ptrace(PTRACE_SYSCALL, child, nullptr, signal) != 0) {
                run.problem = QStringLiteral("cannot trace the child: %1").arg(errno);
                ::kill(child, SIGKILL);
                break;
            }
            signal = 0;
            if (::waitpid(child, &status, 0) != child || !WIFSTOPPED(status))
                break;
            if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
                signal = WSTOPSIG(status);
                continue;
            }
            __ptrace_syscall_info info{};
            ::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info);
            Step step;
            step.entry = info.op == PTRACE_SYSCALL_INFO_ENTRY;
            step.call = step.entry ? long(info.entry.nr)
                                   : (run.steps.isEmpty() ? -1 : run.steps.last().call);
            if (run.steps.size() == killAt) {
                run.steps << step;
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                run.killed = true;
                return run;
            }
            run.steps << step;
        }
    } else {
        ::waitpid(child, &status, 0);
    }
    if (WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    else if (run.problem.isEmpty())
        run.problem = QStringLiteral("the child ended by signal %1").arg(WTERMSIG(status));
    return run;
}

// Before and after every call that changes files, the first and last write, and steps spread
// evenly over the rest of the save.
QList<int> killPoints(const QList<Step>& steps) {
    QList<int> points;
    int firstWrite = -1;
    int lastWrite = -1;
    for (int i = 0; i < steps.size(); ++i) {
        if (changesFiles(steps[i].call))
            points << i;
        if (writes(steps[i].call)) {
            if (firstWrite < 0)
                firstWrite = i;
            lastWrite = i;
        }
    }
    for (const int i : {0, firstWrite, firstWrite + 1, lastWrite - 1, lastWrite})
        if (i >= 0)
            points << i;
    constexpr int spread = 10;
    for (int k = 0; k < spread; ++k)
        points << int(qsizetype(k) * steps.size() / spread);
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

QStringList strays(const QString& folder, const QString& target) {
    QStringList found = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                               QDir::NoDotAndDotDot);
    found.removeAll(target);
    return found;
}

} // namespace

class tst_SaveCrash : public QObject {
    Q_OBJECT

private slots:
    void killedSaveLeavesOldOrNewFile_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::newRow("list file (SaveListToPath)") << "list"
                                                    << "target.lst";
        QTest::newRow("paired-list file (SaveTwoLists)") << "pairs"
                                                         << "target.txt";
        QTest::newRow("form-state file (SaveFormState)") << "form"
                                                         << "frmmain.set";
    }
    void killedSaveLeavesOldOrNewFile() {
        QFETCH(QString, format);
        QFETCH(QString, file);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath(file);
        const QString at = format == QLatin1String("form") ? dir.path() : target;

        // The old content, saved by a run left alone; the new one by a traced run that
        // counts the steps of its save.
        QCOMPARE(runChild({format, "old", at}, false).exitCode, 0);
        const QByteArray oldBytes = readBytes(target);
        QVERIFY(oldBytes.size() > 32767 * 10);
        const Run whole = runChild({format, "new", at}, true);
        QVERIFY2(whole.problem.isEmpty(), qPrintable(whole.problem));
        QCOMPARE(whole.exitCode, 0);
        const QByteArray newBytes = readBytes(target);
        QVERIFY(newBytes.size() > 32767 * 10);
        QVERIFY(oldBytes != newBytes);
        QCOMPARE(strays(dir.path(), file), QStringList{});

        int kills = 0, leftOld = 0, leftNew = 0, left = 0;
        for (const int point : killPoints(whole.steps)) {
            writeBytes(target, oldBytes);
            const Run run = runChild({format, "new", at}, true, point);
            QVERIFY2(run.problem.isEmpty(), qPrintable(run.problem));
            QVERIFY2(run.killed, qPrintable(QStringLiteral("the save ended before step %1 of %2")
                                                .arg(point)
                                                .arg(whole.steps.size())));
            ++kills;
            const QByteArray bytes = readBytes(target);
            const QString where = QStringLiteral("killed at step %1 of %2 (%3)")
                                      .arg(point)
                                      .arg(whole.steps.size())
                                      .arg(stepName(run.steps.last()));
            QVERIFY2(bytes == oldBytes || bytes == newBytes,
                     qPrintable(where + QStringLiteral(": the file holds %1 bytes, neither the "
                                                       "old %2 nor the new %3")
                                            .arg(bytes.size())
                                            .arg(oldBytes.size())
                                            .arg(newBytes.size())));
            (bytes == oldBytes ? leftOld : leftNew) += 1;
            for (const QString& stray : strays(dir.path(), file)) {
                ++left;
                qInfo("%s: left %s behind", qPrintable(where), qPrintable(stray));
                QVERIFY(QFile::remove(dir.filePath(stray)));
            }
        }
        QVERIFY(leftOld > 0 && leftNew > 0);
        qInfo("%d kills over the %d steps of the save: %d left the old file, %d the new one; "
              "%d temporary files left behind",
              kills, int(whole.steps.size()), leftOld, leftNew, left);
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_SaveCrash)
#include "tst_savecrash.moc"
