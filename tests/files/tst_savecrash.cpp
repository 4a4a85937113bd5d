// A save killed at any step leaves the file it replaces whole, once the next start has rolled
// back what a killed write in place left: the old content or the new, byte for byte. A child
// process (savecrashchild) saves full lists over an existing file in each of the three
// formats, by rename and in place; the test traces its system calls and kills it (SIGKILL) at
// one step after another: before and after every open, sync, link and rename of the save, the
// first and last write, and steps spread over the rest. Between two system calls nothing
// changes on disk, so these steps cover every state a kill at a random moment could leave.
// The traced calls also show that every file is synced before it is named or its journal
// dropped, and every folder after a rename.

#include "childprocess.h"
#include "filehelpers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <grp.h>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quorvane::test {

namespace {

// One system call stop of the traced save: the call, on its way in or on its way out.
struct Step {
    long call = -1;
    bool entry = true;
    long long fd = -1; // the first argument, on the way in
};

// Who the child runs as, and where its rollback journals go.
struct Saver {
    bool otherUser = false;
    QString stateHome;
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
// when killAt is negative), or holds it at step pauseAt while atPause runs.
Run runChild(const QStringList& arguments, bool stop, const Saver& saver, int killAt = -1,
             int pauseAt = -1, const std::function<void()>& atPause = {}) {
    Run run;
    QByteArray program = QByteArrayLiteral(QUORVANE_SAVECRASH_CHILD);
    if (saver.otherUser) {
        static const ProgramCopy copy(program, childUser());
        if (copy.path().isEmpty()) {
            run.problem = copy.problem();
            return run;
        }
        program = copy.path();
    }
    QList<QByteArray> bytes{program};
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
        ::setenv("XDG_STATE_HOME", QFile::encodeName(saver.stateHome).constData(), 1);
        if (saver.otherUser) {
            const User other = childUser();
            if (::setgroups(0, nullptr) != 0 || ::setgid(other.gid) != 0 ||
                ::setuid(other.uid) != 0)
                ::_exit(126);
        }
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
            step.fd = step.entry ? (long long)info.entry.args[0]
                                 : (run.steps.isEmpty() ? -1 : run.steps.last().fd);
            if (run.steps.size() == killAt) {
                run.steps << step;
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                run.killed = true;
                return run;
            }
            if (run.steps.size() == pauseAt && atPause)
                atPause();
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

struct stat statOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

bool isRenameOrRemoval(long call) {
    return call == SYS_renameat || call == SYS_renameat2 || call == SYS_unlinkat
#ifdef SYS_rename
           || call == SYS_rename
#endif
        ;
}

bool isSync(long call) {
    return call == SYS_fsync || call == SYS_fdatasync;
}

// What the traced calls of a whole save break of the order that makes a save last: a file is
// synced after its last write before it is renamed into place or its journal removed, and a
// folder is synced after a rename before anything else is written. Empty when nothing.
QString syncFault(const QList<Step>& steps) {
    int lastWrite = -1;
    for (int i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        if (!step.entry)
            continue;
        if (writes(step.call))
            lastWrite = i;
        if (!isRenameOrRemoval(step.call) || lastWrite < 0)
            continue;
        const long long written = steps[lastWrite].fd;
        bool synced = false;
        for (int j = lastWrite + 1; j < i; ++j)
            synced |= steps[j].entry && isSync(steps[j].call) && steps[j].fd == written;
        if (!synced)
            return QStringLiteral("step %1 (%2) follows the last write to descriptor %3 at step "
                                  "%4 without a sync of it")
                .arg(i)
                .arg(stepName(step))
                .arg(written)
                .arg(lastWrite);
        if (step.call == SYS_unlinkat)
            continue;
        bool folderSynced = false;
        for (int j = i + 1; j < steps.size() && !folderSynced; ++j) {
            if (steps[j].entry && writes(steps[j].call))
                break;
            folderSynced = steps[j].entry && isSync(steps[j].call);
        }
        if (!folderSynced)
            return QStringLiteral("the rename at step %1 is not followed by a sync").arg(i);
    }
    return {};
}

QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

bool setOwner(const QString& path, uid_t uid, gid_t gid) {
    return ::chown(QFile::encodeName(path).constData(), uid, gid) == 0;
}

bool setMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

class tst_SaveCrash : public QObject {
    Q_OBJECT
public:
    // Each function kills and restarts hundreds of children over all its rows, which under the
    // sanitizers on a busy machine takes longer than Qt Test's five minutes a function.
    static void initMain() {
        constexpr int needed = 40 * 60 * 1000;
        bool set = false;
        const int given = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT", &set);
        if (!set || given < needed)
            qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(needed));
    }

private slots:
    void killedSaveLeavesOldOrNewFile_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("how");
        const QList<std::pair<const char*, const char*>> formats{
            {"list", "target.lst"}, {"pairs", "target.txt"}, {"form", "frmmain.set"}};
        // By rename; by rename with a named temporary file; in place for each reason.
        for (const char* how :
             {"by rename", "named temporary", "hard links", "read-only folder", "other owner"}) {
            for (const auto& [format, file] : formats)
                QTest::addRow("%s, %s", format, how) << format << file << how;
        }
    }
    void killedSaveLeavesOldOrNewFile() {
        QFETCH(QString, format);
        QFETCH(QString, file);
        QFETCH(QString, how);
        const bool otherUser = how == "read-only folder" || how == "other owner";
        if (const QString missing = otherUser ? otherUserMissing() : QString(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        const bool named = how == "named temporary";
        const bool inPlace = how == "hard links" || otherUser;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(setMode(dir.path(), 0755));
        QVERIFY(QDir(dir.path()).mkdir("files"));
        QVERIFY(QDir(dir.path()).mkdir("state"));
        const QString folder = dir.filePath("files");
        const QString state = dir.filePath("state");
        const Saver saver{otherUser, state};
        if (otherUser) {
            const User other = childUser();
            QVERIFY(setOwner(state, other.uid, other.gid));
            QVERIFY(setMode(state, 0700));
            QVERIFY(setMode(folder, 0777));
        }
        const QString target = QDir(folder).filePath(file);
        const QString at = format == QLatin1String("form") ? folder : target;
        QStringList arguments{format, "new", at};
        QStringList options;
        if (named)
            options << "named";

        // The old content, saved by a run left alone; the new one by a traced run that
        // counts the steps of its save.
        QCOMPARE(runChild({format, "old", at}, false, {}).exitCode, 0);
        const QByteArray oldBytes = readBytes(target);
        QVERIFY(oldBytes.size() > 32767 * 10);
        QStringList expected{file};
        if (how == "hard links") {
            const QByteArray second = QFile::encodeName(QDir(folder).filePath("second link"));
            QVERIFY(::link(QFile::encodeName(target).constData(), second.constData()) == 0);
            expected << "second link";
            expected.sort();
        }
        if (otherUser) {
            QVERIFY(setMode(target, 0666));
            if (how == "read-only folder")
                QVERIFY(setMode(folder, 0555));
        }
        const auto restoreOld = [&] {
            writeBytes(target, oldBytes);
        };
        const Run whole = runChild(arguments + options, true, saver);
        QVERIFY2(whole.problem.isEmpty(), qPrintable(whole.problem));
        QCOMPARE(whole.exitCode, 0);
        const QByteArray newBytes = readBytes(target);
        QVERIFY(newBytes.size() > 32767 * 10);
        QVERIFY(oldBytes != newBytes);
        QCOMPARE(entriesOf(folder), expected);
        QCOMPARE(statOf(target).st_nlink, nlink_t(expected.size()));
        const QString badOrder = syncFault(whole.steps);
        QVERIFY2(badOrder.isEmpty(), qPrintable(badOrder));
        const QString journals = QDir(state).filePath("Quorvane");
        QCOMPARE(entriesOf(journals), QStringList{});

        int kills = 0, leftOld = 0, leftNew = 0, left = 0, rolledBack = 0, unproven = 0;
        for (const int point : killPoints(whole.steps)) {
            restoreOld();
            const Run run = runChild(arguments + options, true, saver, point);
            QVERIFY2(run.problem.isEmpty(), qPrintable(run.problem));
            QVERIFY2(run.killed, qPrintable(QStringLiteral("the save ended before step %1 of %2")
                                                .arg(point)
                                                .arg(whole.steps.size())));
            ++kills;
            const QString where = QStringLiteral("killed at step %1 of %2 (%3)")
                                      .arg(point)
                                      .arg(whole.steps.size())
                                      .arg(stepName(run.steps.last()));
            const QByteArray killed = readBytes(target);
            // The next start rolls back what the kill left.
            QCOMPARE(runChild({"recover"}, false, saver).exitCode, 0);
            const QByteArray bytes = readBytes(target);
            if (killed != bytes)
                ++rolledBack;
            QVERIFY2(bytes == oldBytes || bytes == newBytes,
                     qPrintable(where + QStringLiteral(": the file holds %1 bytes, neither the "
                                                       "old %2 nor the new %3")
                                            .arg(bytes.size())
                                            .arg(oldBytes.size())
                                            .arg(newBytes.size())));
            QCOMPARE(statOf(target).st_nlink, nlink_t(expected.size()));
            QVERIFY2(entriesOf(journals).isEmpty(),
                     qPrintable(where + QStringLiteral(": a journal is left: ") +
                                entriesOf(journals).join(u' ')));
            (bytes == oldBytes ? leftOld : leftNew) += 1;
            // What a kill left, the next save of the file removes.
            bool strays = false;
            for (const QString& stray : entriesOf(folder)) {
                if (!expected.contains(stray)) {
                    ++left;
                    strays = true;
                    qInfo("%s: left %s behind", qPrintable(where), qPrintable(stray));
                }
            }
            if (strays) {
                QCOMPARE(runChild(arguments + options, false, saver).exitCode, 0);
                QCOMPARE(readBytes(target), newBytes);
                // Except one thing nothing proves is ours: a named temporary file killed
                // between its creation and its mark, still empty.
                for (const QString& stray : entriesOf(folder)) {
                    if (expected.contains(stray))
                        continue;
                    const QByteArray at = QFile::encodeName(QDir(folder).filePath(stray));
                    QVERIFY2(named && statOf(QDir(folder).filePath(stray)).st_size == 0 &&
                                 ::getxattr(at.constData(), "user.org.quorvane.temporary", nullptr,
                                            0) < 0,
                             qPrintable(where + QStringLiteral(": the next save left ") + stray));
                    QVERIFY(::unlink(at.constData()) == 0);
                    ++unproven;
                }
                QCOMPARE(entriesOf(folder), expected);
            }
        }
        QVERIFY(leftOld > 0 && leftNew > 0);
        // A kill after the write and before the truncation left new lines over old ones.
        if (inPlace)
            QVERIFY(rolledBack > 0);
        qInfo("%d kills over the %d steps of the save: %d left the old file, %d the new one "
              "(%d of them rolled back at the next start); %d temporary files left behind, "
              "removed by the next save but for %d empty ones killed before their mark",
              kills, int(whole.steps.size()), leftOld, leftNew, rolledBack, left, unproven);
        if (how == "read-only folder")
            QVERIFY(setMode(folder, 0755));
    }

    // A second start of the program while a save runs, held at one step after another: its
    // recovery leaves the file and the running save's journal alone, and the save then ends
    // with the new file whole and no journal.
    void secondStartDuringSave_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("inPlace");
        const QList<std::pair<const char*, const char*>> formats{
            {"list", "target.lst"}, {"pairs", "target.txt"}, {"form", "frmmain.set"}};
        for (const bool inPlace : {true, false}) {
            for (const auto& [format, file] : formats)
                QTest::addRow("%s, %s", format, inPlace ? "in place" : "by rename")
                    << format << file << inPlace;
        }
    }
    void secondStartDuringSave() {
        QFETCH(QString, format);
        QFETCH(QString, file);
        QFETCH(bool, inPlace);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir("files"));
        const QString folder = dir.filePath("files");
        const Saver saver{false, dir.filePath("state")};
        const QString target = QDir(folder).filePath(file);
        const QString at = format == QLatin1String("form") ? folder : target;
        const QStringList arguments{format, "new", at};
        QCOMPARE(runChild({format, "old", at}, false, {}).exitCode, 0);
        const QByteArray oldBytes = readBytes(target);
        QStringList expected{file};
        if (inPlace) {
            const QByteArray second = QFile::encodeName(QDir(folder).filePath("second link"));
            QVERIFY(::link(QFile::encodeName(target).constData(), second.constData()) == 0);
            expected << "second link";
            expected.sort();
        }
        const Run whole = runChild(arguments, true, saver);
        QCOMPARE(whole.exitCode, 0);
        const QByteArray newBytes = readBytes(target);
        QVERIFY(oldBytes != newBytes);
        const QString journals = QDir(saver.stateHome).filePath("Quorvane");

        int starts = 0, duringJournal = 0;
        for (const int point : killPoints(whole.steps)) {
            writeBytes(target, oldBytes);
            QString fault;
            const Run run = runChild(arguments, true, saver, -1, point, [&] {
                const QByteArray before = readBytes(target);
                const QStringList journalsBefore = entriesOf(journals);
                duringJournal += journalsBefore.isEmpty() ? 0 : 1;
                if (runChild({"recover"}, false, saver).exitCode != 0)
                    fault = QStringLiteral("the recovery failed");
                else if (readBytes(target) != before)
                    fault = QStringLiteral("the recovery changed the file");
                else if (entriesOf(journals) != journalsBefore)
                    fault = QStringLiteral("the recovery changed the journals: ") +
                            entriesOf(journals).join(u' ');
                ++starts;
            });
            const QString where = QStringLiteral("a second start at step %1 of %2: ")
                                      .arg(point)
                                      .arg(whole.steps.size());
            QVERIFY2(fault.isEmpty(), qPrintable(where + fault));
            QVERIFY2(run.problem.isEmpty(), qPrintable(where + run.problem));
            QCOMPARE(run.exitCode, 0);
            QVERIFY2(readBytes(target) == newBytes,
                     qPrintable(where + "the file is not the new one"));
            QCOMPARE(entriesOf(folder), expected);
            QCOMPARE(entriesOf(journals), QStringList{});
        }
        if (inPlace)
            QVERIFY(duringJournal > 0);
        qInfo("%d second starts during the save, %d of them while its journal existed", starts,
              duringJournal);
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_SaveCrash)
#include "tst_savecrash.moc"
