// Saves of all three formats where the write cannot go through as usual: a full disk at every
// size, symbolic links another user planted, a folder or the file swapped for a link in the
// middle of a save, files with several names, another owner, an ACL or extended attributes,
// folders that take no new file, a save killed while it writes in place. Whatever happens,
// the old file is either kept byte for byte or replaced whole, with all that made it what it
// was, and no temporary file is left.

#include "childprocess.h"
#include "deepfolder.h"
#include "filehelpers.h"
#include "formstate.h"
#include "listfile.h"
#include "memoryform.h"
#include "pairedlistfile.h"
#include "rollbackjournal.h"
#include "safewrite.h"
#include "textsource.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace quorvane::test {

namespace {

enum class Format { List, Pairs, FormState };

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

struct stat statOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// A window whose whole form-state file is `size` bytes: one text box record of 45 bytes
// around its text, or no control at all for 0 bytes.
struct SizedForm {
    explicit SizedForm(qsizetype size) {
        if (size > 0)
            form.add<MemoryTextBox>(QStringLiteral("Text1"), QString(size - 45, u'x'));
    }
    MemoryForm form{QStringLiteral("frmmain")};
};

// Saves `size` bytes in the format to path (the form state to its folder); gives the boxes
// the form-state save showed.
QStringList save(Format format, qsizetype size, const QString& path) {
    MemoryListBox left(QStringLiteral("List3"));
    MemoryListBox right(QStringLiteral("List4"));
    if (format == Format::List && size > 0)
        left.AddItem(QString(size - 2, u'l'));
    if (format == Format::Pairs && size > 0)
        left.AddItem(QString(size - 3, u'p'));
    switch (format) {
    case Format::List:
        ListTools::SaveListToPath(path, left);
        return {};
    case Format::Pairs:
        ListTools::SaveTwoLists(left, right, path);
        return {};
    case Format::FormState: {
        SizedForm sized(size);
        ScriptedMessageBox messages({}, MessageBox::Abort);
        ListTools::SaveFormState(sized.form, QFileInfo(path).path(), messages);
        return messages.texts();
    }
    }
    return {};
}

// What a test does between two steps of a save.
std::function<void(const QByteArray&)> onStep;
void callOnStep(const char* name) {
    if (onStep)
        onStep(name);
}

struct StepHook {
    explicit StepHook(std::function<void(const QByteArray&)> call, bool named = false) {
        onStep = std::move(call);
        SafeWrite::setTestHooks({.step = callOnStep, .namedTemporary = named});
    }
    ~StepHook() {
        SafeWrite::setTestHooks({});
        onStep = nullptr;
    }
};

// A save of 50 items in a child process that ends at the step named, as a kill there would.
void saveKilledAt(const QByteArray& step, Format format, const QString& target,
                  bool namedTemporary = false) {
    runInChild({}, [&] {
        const StepHook hook(
            [&](const QByteArray& at) {
                if (at == step)
                    ::_exit(0);
            },
            namedTemporary);
        save(format, 50, target);
        return QStringList();
    });
}

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// A tool's output (getfacl, getfattr, setfacl); a failure to run it fails the test.
QString tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished() || process.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(program, process.readAllStandardError());
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Everything a file's identity holds beyond its content: owner, group, mode, ACL and every
// extended attribute this process may read.
QString identity(const QString& path) {
    struct stat st {};
    ::lstat(encoded(path).constData(), &st);
    return QStringLiteral("%1:%2 %3\n").arg(st.st_uid).arg(st.st_gid).arg(st.st_mode, 0, 8) +
           tool("getfacl", {"-cp", path}) +
           tool("getfattr", {"-dh", "-m", "-", "--absolute-names", path}).section(u'\n', 1);
}

} // namespace

class tst_SafeWrite : public QObject {
    Q_OBJECT

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    static bool isRoot() { return ::geteuid() == 0; }

    std::unique_ptr<QTemporaryDir> m_dir;
    QTemporaryDir m_state;

private slots:
    void initTestCase() {
        // The rollback journals of this process's saves in place.
        QVERIFY(m_state.isValid());
        qputenv("XDG_STATE_HOME", encoded(m_state.path()));
    }
    void init() {
        QDir(m_state.filePath("Quorvane")).removeRecursively();
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup() {
        // Folders made read-only by a case must be writable again to be removed.
        QFile::setPermissions(m_dir->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QString& name : entries(m_dir->path()))
            QFile::setPermissions(path(name),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A full disk (here a file size limit of 0 bytes) at every size: nothing is written, the
    // old file stays byte for byte and no temporary file is left; the form-state save says
    // "Disk full". A save of 0 bytes needs no room and so goes through.
    void fullDisk_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<qsizetype>("size");
        const QList<std::pair<const char*, qsizetype>> sizes{{"0 bytes", 0},
                                                             {"a few bytes", 50},
                                                             {"just under 16 KB", 16 * 1024 - 1},
                                                             {"just over 16 KB", 16 * 1024 + 1},
                                                             {"3 MB", 3 * 1024 * 1024}};
        for (const auto& [name, format] :
             {std::pair{"list", Format::List}, std::pair{"pairs", Format::Pairs},
              std::pair{"form state", Format::FormState}}) {
            for (const auto& [label, size] : sizes)
                QTest::addRow("%s, %s", name, label) << int(format) << size;
        }
    }
    void fullDisk() {
        QFETCH(int, format);
        QFETCH(qsizetype, size);
        const QString target =
            path(Format(format) == Format::FormState ? "frmmain.set" : "target.lst");
        const QByteArray old("old content\r\n");
        writeBytes(target, old);

        const QStringList seen = runInChild({.fileSizeLimit = 0}, [&] {
            return QStringList{QStringLiteral("ran")} + save(Format(format), size, target);
        });
        if (size == 0) {
            QCOMPARE(seen, QStringList{"ran"});
            QCOMPARE(readBytes(target), QByteArray());
        } else {
            QCOMPARE(readBytes(target), old);
            if (Format(format) == Format::FormState)
                QCOMPARE(seen,
                         (QStringList{"ran", "Error in SaveFormState. Disk full, Number=61"}));
            else
                QCOMPARE(seen, QStringList{"ran"});
        }
        QCOMPARE(entries(m_dir->path()), QStringList{QFileInfo(target).fileName()});

        // With room again the same save goes through.
        QCOMPARE(save(Format(format), size, target), QStringList{});
        QCOMPARE(readBytes(target).size(), size);
        QCOMPARE(entries(m_dir->path()), QStringList{QFileInfo(target).fileName()});
    }

    // A large save goes out in pieces, each piece's writeback started as the next is written:
    // every byte lands in its place; a limit reached in a later piece keeps the old file; a
    // file system that will not start writeback early still gets the whole save.
    void writtenInPieces_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<long long>("limit");
        QTest::addColumn<long>("failingCall");
        constexpr qsizetype piece = 256 * 1024;
        QTest::newRow("a piece less a byte") << piece - 1 << -1LL << -1L;
        QTest::newRow("three pieces and a byte") << 3 * piece + 1 << -1LL << -1L;
        QTest::newRow("limit in the second piece") << 3 * piece + 1 << (piece + 1000LL) << -1L;
        QTest::newRow("writeback refused") << 3 * piece + 1 << -1LL << long(SYS_sync_file_range);
    }
    void writtenInPieces() {
        QFETCH(qsizetype, size);
        QFETCH(long long, limit);
        QFETCH(long, failingCall);
        const QString target = path("target.lst");
        const QByteArray old("old content\r\n");
        writeBytes(target, old);
        // Each word its own number, so that a piece in the wrong place shows.
        QByteArray bytes(size, '\0');
        for (qsizetype at = 0; at + 4 <= size; at += 4) {
            const auto word = static_cast<quint32>(at / 4);
            std::memcpy(bytes.data() + at, &word, 4);
        }
        const QStringList seen =
            runInChild({.fileSizeLimit = limit, .failingCall = failingCall, .failWith = EIO}, [&] {
                return QStringList{SafeWrite::write(target, bytes) ? "saved" : "failed"};
            });
        if (limit >= 0) {
            QCOMPARE(seen, QStringList{"failed"});
            QCOMPARE(readBytes(target), old);
        } else {
            QCOMPARE(seen, QStringList{"saved"});
            QVERIFY(readBytes(target) == bytes);
        }
        QCOMPARE(entries(m_dir->path()), QStringList{"target.lst"});
    }

    // A form-state save sends its lines ahead into the temporary file while it makes the rest,
    // and from SyncAheadFrom on syncs them on a thread of its own: a limit reached in a piece
    // that went ahead, or a failing sync of that thread, is reported by the save, and the old
    // file stays whole with nothing left beside it; with room again, Retry saves it all.
    void streamedFormStateFails_data() {
        QTest::addColumn<long long>("limit");
        QTest::addColumn<long>("failingCall");
        QTest::addColumn<bool>("retryWithRoom");
        QTest::addColumn<QString>("box");
        constexpr long long piece = SafeWrite::PieceBytes;
        constexpr long long syncing = SafeWrite::SyncAheadFrom;
        const QString full = "Error in SaveFormState. Disk full, Number=61";
        const QString io = "Error in SaveFormState. Device I/O error, Number=57";
        QTest::newRow("limit in the second piece") << piece + 1000 << -1L << false << full;
        QTest::newRow("limit once the sync ahead runs")
            << syncing + piece + 1000 << -1L << false << full;
        QTest::newRow("the sync ahead fails") << -1LL << long(SYS_fdatasync) << false << io;
        QTest::newRow("limit in the second piece, then Retry with room")
            << piece + 1000 << -1L << true << full;
        QTest::newRow("writeback refused")
            << -1LL << long(SYS_sync_file_range) << false << QString();
    }
    void streamedFormStateFails() {
        QFETCH(long long, limit);
        QFETCH(long, failingCall);
        QFETCH(bool, retryWithRoom);
        QFETCH(QString, box);
        // One full list of long items: several times SyncAheadFrom.
        MemoryForm form(QStringLiteral("frmmain"));
        MemoryListBox& list = form.addList(QStringLiteral("List1"));
        for (int i = 0; i < ListBox::MaxCount; ++i)
            list.AddItem(QStringLiteral("item %1 ").arg(i) + QString(60, QChar(u'a' + i % 26)));
        const QString target = path("frmmain.set");
        ScriptedMessageBox quiet({}, MessageBox::Abort);
        ListTools::SaveFormState(form, m_dir->path(), quiet);
        QCOMPARE(quiet.texts(), QStringList{});
        const QByteArray newBytes = readBytes(target);
        QVERIFY(newBytes.size() > 2 * SafeWrite::SyncAheadFrom);
        const QByteArray old("old content\r\n");
        writeBytes(target, old);

        const QStringList seen =
            runInChild({.fileSizeLimit = limit, .failingCall = failingCall, .failWith = EIO}, [&] {
                ScriptedMessageBox messages({retryWithRoom ? MessageBox::Retry : MessageBox::Abort},
                                            MessageBox::Abort);
                messages.whileOpen = [&](const QString&) {
                    const rlimit none{RLIM_INFINITY, RLIM_INFINITY};
                    if (retryWithRoom)
                        ::setrlimit(RLIMIT_FSIZE, &none);
                };
                ListTools::SaveFormState(form, m_dir->path(), messages);
                return QStringList{QStringLiteral("ran")} + messages.texts();
            });
        QCOMPARE(seen, box.isEmpty() ? QStringList{"ran"} : (QStringList{"ran", box}));
        if (box.isEmpty() || retryWithRoom)
            QVERIFY(readBytes(target) == newBytes);
        else
            QCOMPARE(readBytes(target), old);
        QCOMPARE(entries(m_dir->path()), QStringList{"frmmain.set"});
    }

    // The same on a real full file system: a small tmpfs, filled up, in a mount namespace of
    // the child's own (so nothing stays mounted). Needs the right to mount, which root has.
    void fullFileSystem_data() { fullDisk_data(); }
    void fullFileSystem() {
        QFETCH(int, format);
        QFETCH(qsizetype, size);
        QVERIFY(QDir(m_dir->path()).mkdir("small"));
        const QString folder = path("small");
        const QString target = QDir(folder).filePath(
            Format(format) == Format::FormState ? "frmmain.set" : "target.lst");
        const QByteArray old("old content\r\n");

        const QStringList seen = runInChild({}, [&]() -> QStringList {
            const QByteArray at = QFile::encodeName(folder);
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", at.constData(), "tmpfs", 0, "size=64k") != 0)
                return {QStringLiteral("cannot mount"), QString::number(errno)};
            writeBytes(target, old);
            QFile filler(QDir(folder).filePath("filler"));
            if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return {QStringLiteral("no filler")};
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size()) {
            }
            filler.close();
            QStringList out = save(Format(format), size, target);
            out << (readBytes(target) == old ? QStringLiteral("old")
                                             : QString::number(readBytes(target).size()));
            out << entries(folder).join(u' ');
            return out;
        });
        if (seen == QStringList{"cannot mount"})
            QSKIP("no right to mount a file system here");
        const QString names = QStringLiteral("filler ") + QFileInfo(target).fileName();
        if (size == 0)
            QCOMPARE(seen, (QStringList{"0", names}));
        else if (Format(format) == Format::FormState)
            QCOMPARE(seen,
                     (QStringList{"Error in SaveFormState. Disk full, Number=61", "old", names}));
        else
            QCOMPARE(seen, (QStringList{"old", names}));
    }

    // The reasons the safe write gives, which the form-state box turns into its numbers.
    void failureReasons() {
        SafeWrite file;
        QVERIFY(!file.begin(QString()));
        QCOMPARE(file.failedStage(), SafeWrite::Stage::Open);
        QVERIFY(!file.begin(path("missing/x.lst")));
        QCOMPARE(file.error(), ENOENT);
        QVERIFY(QDir(m_dir->path()).mkdir("folder"));
        QVERIFY(!file.begin(path("folder")));
        QCOMPARE(file.error(), EISDIR);

        const QStringList seen = runInChild({.fileSizeLimit = 10}, [&] {
            SafeWrite inChild;
            if (!inChild.begin(path("big.lst")))
                return QStringList{QStringLiteral("no begin")};
            const bool done = inChild.commit(QByteArray(20, 'x'));
            return QStringList{QString::number(done), QString::number(inChild.error()),
                               QString::number(int(inChild.failedStage()))};
        });
        QCOMPARE(seen, (QStringList{"0", QString::number(EFBIG),
                                    QString::number(int(SafeWrite::Stage::Write))}));
        QVERIFY(!QFileInfo::exists(path("big.lst")));
        QCOMPARE(entries(m_dir->path()), QStringList{"folder"});
    }

    // The file's mode and its links stay: a link to the file is still a link, to the new
    // content; a second hard link sees the new content too (written in place).
    void identityKept() {
        writeBytes(path("file.lst"), "old\r\n");
        QVERIFY(::chmod(QFile::encodeName(path("file.lst")).constData(), 0640) == 0);
        MemoryListBox list(QStringLiteral("List2"));
        list.AddItem(QStringLiteral("new"));

        ListTools::SaveListToPath(path("file.lst"), list);
        QCOMPARE(readBytes(path("file.lst")), QByteArray("new\r\n"));
        QCOMPARE(statOf(path("file.lst")).st_mode & 07777, mode_t(0640));

        QVERIFY(QFile::link(path("file.lst"), path("link.lst")));
        list.AddItem(QStringLiteral("newer"));
        ListTools::SaveListToPath(path("link.lst"), list);
        QVERIFY(S_ISLNK(statOf(path("link.lst")).st_mode));
        QCOMPARE(readBytes(path("file.lst")), QByteArray("new\r\nnewer\r\n"));
        QCOMPARE(statOf(path("file.lst")).st_mode & 07777, mode_t(0640));

        const ino_t inode = statOf(path("file.lst")).st_ino;
        QVERIFY(::link(QFile::encodeName(path("file.lst")).constData(),
                       QFile::encodeName(path("hard.lst")).constData()) == 0);
        list.Clear();
        list.AddItem(QStringLiteral("both names"));
        ListTools::SaveListToPath(path("hard.lst"), list);
        QCOMPARE(readBytes(path("file.lst")), QByteArray("both names\r\n"));
        QCOMPARE(statOf(path("hard.lst")).st_ino, inode);
        QCOMPARE(statOf(path("hard.lst")).st_nlink, nlink_t(2));
        QCOMPARE(entries(m_dir->path()), (QStringList{"file.lst", "hard.lst", "link.lst"}));
    }

    // A link whose target does not exist creates nothing, in any format.
    void danglingLink() {
        QVERIFY(QFile::link(path("nowhere/target"), path("list.lst")));
        QVERIFY(QFile::link(path("absent.txt"), path("frmmain.set")));
        QStringList boxes;
        for (const Format format : {Format::List, Format::Pairs, Format::FormState})
            boxes += save(format, 50,
                          format == Format::FormState ? path("frmmain.set") : path("list.lst"));
        QCOMPARE(boxes, QStringList{"Error in SaveFormState. Path/File access error, Number=75"});
        QCOMPARE(entries(m_dir->path()), (QStringList{"frmmain.set", "list.lst"}));
        QVERIFY(!QFileInfo::exists(path("absent.txt")));
    }

    // In a sticky folder that everyone may write (as /tmp), a link another user planted is
    // not followed: the file it points to stays as it was. A link of the folder's owner or of
    // the saver is followed.
    void linksInSharedFolder_data() {
        QTest::addColumn<bool>("plantedByOther");
        QTest::addColumn<bool>("folderOfOther");
        QTest::newRow("another user's link") << true << false;
        QTest::newRow("the folder owner's own link") << false << false;
        QTest::newRow("the folder owner's link, saved by another") << true << true;
    }
    void linksInSharedFolder() {
        QFETCH(bool, plantedByOther);
        QFETCH(bool, folderOfOther);
        if (plantedByOther && !isRoot())
            QSKIP("planting another user's link needs root");
        // Followed: the saver's or the folder owner's link.
        const bool refused = plantedByOther && !folderOfOther;
        QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
        QVERIFY(QDir(m_dir->path()).mkdir("shared"));
        QVERIFY(::chmod(QFile::encodeName(path("shared")).constData(), 01777) == 0);
        if (folderOfOther)
            QVERIFY(::chown(encoded(path("shared")).constData(), otherUserId(), gid_t(-1)) == 0);
        writeBytes(path("notes.txt"), "my notes\r\n");
        const QString link = path("shared/list.lst");
        if (plantedByOther) {
            const QStringList planted = runInChild({.asOtherUser = true}, [&] {
                return QStringList{QString::number(QFile::link(path("notes.txt"), link))};
            });
            QCOMPARE(planted, QStringList{"1"});
            QCOMPARE(statOf(link).st_uid, otherUserId());
        } else {
            QVERIFY(QFile::link(path("notes.txt"), link));
        }
        QStringList boxes;
        for (const Format format : {Format::List, Format::Pairs})
            boxes += save(format, 50, link);
        QVERIFY(S_ISLNK(statOf(link).st_mode));
        QCOMPARE(readBytes(path("notes.txt")) == "my notes\r\n", refused);
        QCOMPARE(entries(path("shared")), QStringList{"list.lst"});

        // A load meets the same rule.
        TextSource source;
        QCOMPARE(source.open(link), !refused);

        // The form-state file planted the same way.
        QVERIFY(QFile::remove(link));
        const QString state = path("shared/frmmain.set");
        if (refused) {
            runInChild({.asOtherUser = true}, [&] {
                return QStringList{QString::number(QFile::link(path("notes.txt"), state))};
            });
            const QStringList shown = save(Format::FormState, 100, state);
            QCOMPARE(shown,
                     QStringList{"Error in SaveFormState. Path/File access error, Number=75"});
            QCOMPARE(readBytes(path("notes.txt")), QByteArray("my notes\r\n"));
        }

        // A link to a folder, further up the path, meets the same rule.
        const QString folderLink = path("shared/folder");
        if (plantedByOther) {
            runInChild({.asOtherUser = true}, [&] {
                return QStringList{QString::number(QFile::link(m_dir->path(), folderLink))};
            });
        } else {
            QVERIFY(QFile::link(m_dir->path(), folderLink));
        }
        QVERIFY(S_ISLNK(statOf(folderLink).st_mode));
        writeBytes(path("notes.txt"), "my notes\r\n");
        save(Format::List, 50, path("shared/folder/notes.txt"));
        QCOMPARE(readBytes(path("notes.txt")) == "my notes\r\n", refused);
    }

    // A file the saver may write but whose folder takes no new file, or that belongs to
    // someone else, is written in place: owner, mode and name stay. When that write fails the
    // old content is put back.
    void inPlace_data() {
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("read-only folder") << true << false;
        QTest::newRow("read-only folder, disk full") << true << true;
        QTest::newRow("another owner's file") << false << false;
        QTest::newRow("another owner's file, disk full") << false << true;
    }
    void inPlace() {
        QFETCH(bool, readOnlyFolder);
        QFETCH(bool, diskFull);
        if (!isRoot())
            QSKIP("a file of another owner needs root to make");
        // Root owns the folder and the file; the saver is another user.
        QVERIFY(QDir(m_dir->path()).mkdir("folder"));
        const QString folder = path("folder");
        const QString target = path("folder/frmmain.set");
        const QByteArray old = QByteArray(300, 'o') + "\r\n";
        writeBytes(target, old);
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0666) == 0);
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), readOnlyFolder ? 0555 : 0777) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);

        const QStringList seen = runInChild(
            {.asOtherUser = true, .fileSizeLimit = diskFull ? qint64(old.size()) : -1}, [&] {
                QStringList out;
                for (const Format format : {Format::List, Format::Pairs, Format::FormState}) {
                    out += save(format, format == Format::FormState ? 5000 : 400, target);
                    out += readBytes(target) == old ? QStringLiteral("old")
                                                    : QString::number(readBytes(target).size());
                }
                return out;
            });
        if (diskFull) {
            QCOMPARE(seen, (QStringList{"old", "old",
                                        "Error in SaveFormState. Disk full, Number=61", "old"}));
        } else {
            QCOMPARE(seen, (QStringList{"400", "400", "5000"}));
        }
        const struct stat st = statOf(target);
        QCOMPARE(st.st_uid, uid_t(0));
        QCOMPARE(st.st_mode & 07777, mode_t(0666));
        QCOMPARE(entries(folder), QStringList{"frmmain.set"});
    }

    // A file the saver may not write stays as it is, wherever it lies.
    void readOnlyFileStays() {
        writeBytes(path("list.lst"), "kept\r\n");
        QVERIFY(::chmod(QFile::encodeName(path("list.lst")).constData(), 0444) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0777) == 0);
        const QStringList seen = runInChild(
            {.asOtherUser = true}, [&] { return save(Format::List, 50, path("list.lst")); });
        QCOMPARE(seen, QStringList{""});
        QCOMPARE(readBytes(path("list.lst")), QByteArray("kept\r\n"));
        QCOMPARE(entries(m_dir->path()), QStringList{"list.lst"});
    }

    // A folder on the path, or the file itself, swapped for a link to the saver's private
    // folder at any step of a save: the private file stays as it was. The save goes on in
    // the folder it resolved, or fails; nothing reaches the other folder.
    void swapDuringSave_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<QByteArray>("step");
        QTest::addColumn<bool>("swapFile");
        for (const auto& [name, format] :
             {std::pair{"list", Format::List}, std::pair{"pairs", Format::Pairs},
              std::pair{"form state", Format::FormState}}) {
            for (const bool inPlace : {false, true}) {
                const QList<QByteArray> steps =
                    inPlace ? QList<QByteArray>{"resolved", "opened", "journaled", "written"}
                            : QList<QByteArray>{"resolved", "created", "written", "named"};
                for (const QByteArray& step : steps) {
                    for (const bool swapFile : {false, true})
                        QTest::addRow("%s, %s, %s swapped once %s", name,
                                      inPlace ? "in place" : "by rename",
                                      swapFile ? "the file" : "the folder", step.constData())
                            << int(format) << inPlace << step << swapFile;
                }
            }
        }
    }
    void swapDuringSave() {
        QFETCH(int, format);
        QFETCH(bool, inPlace);
        QFETCH(QByteArray, step);
        QFETCH(bool, swapFile);
        const QString file = Format(format) == Format::FormState ? "frmmain.set" : "out.lst";
        QVERIFY(QDir(m_dir->path()).mkdir("shared"));
        QVERIFY(QDir(m_dir->path()).mkdir("private"));
        writeBytes(path("shared/" + file), "old\r\n");
        writeBytes(path("private/" + file), "private\r\n");
        QVERIFY(::chmod(encoded(path("private/" + file)).constData(), 0600) == 0);
        if (inPlace) // a second name makes it a write in place
            QVERIFY(::link(encoded(path("shared/" + file)).constData(),
                           encoded(path("second")).constData()) == 0);
        bool swapped = false;
        {
            const StepHook hook([&](const QByteArray& at) {
                if (at != step || swapped)
                    return;
                swapped = true;
                if (swapFile) {
                    QVERIFY(QFile::rename(path("shared/" + file), path("shared/moved")));
                    QVERIFY(QFile::link("../private/" + file, path("shared/" + file)));
                } else {
                    QVERIFY(QFile::rename(path("shared"), path("moved")));
                    QVERIFY(QFile::link("private", path("shared")));
                }
            });
            save(Format(format), 50, path("shared/" + file));
        }
        QVERIFY(swapped);
        QCOMPARE(readBytes(path("private/" + file)), QByteArray("private\r\n"));
        QCOMPARE(statOf(path("private/" + file)).st_mode & 07777, mode_t(0600));
        QCOMPARE(entries(path("private")), QStringList{file});
        QCOMPARE(entries(m_state.filePath("Quorvane")), QStringList{});
    }

    // A file with an ACL and extended attributes keeps all of them through a save by rename:
    // the user the ACL names can still write it, and the group gains nothing.
    void aclAndAttributesKept() {
        const QString target = path("acl.lst");
        writeBytes(target, "old\r\n");
        QVERIFY(::chmod(encoded(target).constData(), 0640) == 0);
        QCOMPARE(tool("setfacl", {"-m", "u:nobody:rw-", target}), QString());
        QCOMPARE(tool("setfattr", {"-n", "user.colour", "-v", "blue", target}), QString());
        if (isRoot()) {
            QCOMPARE(tool("setfattr", {"-n", "trusted.origin", "-v", "kept", target}), QString());
            QCOMPARE(tool("setfattr", {"-n", "security.label", "-v", "kept", target}), QString());
        }
        const QString before = identity(target);
        QVERIFY2(before.contains("user:nobody:rw-") && before.contains("user.colour=\"blue\""),
                 qPrintable(before));
        const ino_t inode = statOf(target).st_ino;

        save(Format::List, 50, target);
        QCOMPARE(readBytes(target).size(), 50);
        QVERIFY(statOf(target).st_ino != inode); // by rename, not in place
        QCOMPARE(identity(target), before);
        QCOMPARE(entries(m_dir->path()), QStringList{"acl.lst"});
        if (isRoot()) {
            QVERIFY(::chmod(encoded(m_dir->path()).constData(), 0755) == 0);
            const QStringList opened = runInChild({.asOtherUser = true}, [&] {
                return QStringList{QString::number(QFile(target).open(QIODevice::ReadWrite))};
            });
            QCOMPARE(opened, QStringList{"1"});
        }
    }

    // Root replaces another user's file by rename and gives it back its owner and group.
    void rootKeepsTheOwner() {
        if (!isRoot())
            QSKIP("only root can give a file to another user");
        const QString target = path("theirs.lst");
        writeBytes(target, "old\r\n");
        const User other = childUser();
        QVERIFY(::chown(encoded(target).constData(), other.uid, other.gid) == 0);
        QVERIFY(::chmod(encoded(target).constData(), 0604) == 0);
        const QString before = identity(target);
        const ino_t inode = statOf(target).st_ino;
        save(Format::List, 50, target);
        QCOMPARE(readBytes(target).size(), 50);
        QVERIFY(statOf(target).st_ino != inode);
        QCOMPARE(identity(target), before);
    }

    // A new file gets what any new file in its folder gets: the umask and the folder's
    // default ACL.
    void newFileGetsFolderDefaults() {
        QVERIFY(QDir(m_dir->path()).mkdir("shared"));
        const QString folder = path("shared");
        QCOMPARE(tool("setfacl", {"-d", "-m", "u:nobody:rw-", folder}), QString());
        const int reference =
            ::open(encoded(path("shared/reference")).constData(), O_CREAT | O_WRONLY, 0666);
        QVERIFY(reference >= 0);
        ::close(reference);
        const QString made = identity(path("shared/reference"));
        QVERIFY2(made.contains("user:nobody:rw-"), qPrintable(made));
        for (const Format format : {Format::List, Format::Pairs, Format::FormState}) {
            const QString target =
                path(format == Format::FormState ? "shared/frmmain.set" : "shared/new.lst");
            QFile::remove(target);
            save(format, 50, target);
            QCOMPARE(identity(target), made);
        }
    }

    // A group the saver does not belong to cannot be given to a new file: the file is written
    // in place and keeps it.
    void foreignGroupKeptInPlace_data() {
        QTest::addColumn<bool>("named");
        QTest::newRow("file system with O_TMPFILE") << false;
        QTest::newRow("file system without O_TMPFILE: the named temporary goes") << true;
    }
    void foreignGroupKeptInPlace() {
        QFETCH(bool, named);
        if (!isRoot())
            QSKIP("a file of a group the saver lacks needs root to make");
        QVERIFY(::chmod(encoded(m_dir->path()).constData(), 0755) == 0);
        QVERIFY(QDir(m_dir->path()).mkdir("own"));
        const QString target = path("own/list.lst");
        writeBytes(target, "old\r\n");
        QVERIFY(::chown(encoded(path("own")).constData(), otherUserId(), gid_t(-1)) == 0);
        QVERIFY(::chown(encoded(target).constData(), otherUserId(), 0) == 0);
        QVERIFY(::chmod(encoded(target).constData(), 0664) == 0);
        const ino_t inode = statOf(target).st_ino;
        const QStringList seen = runInChild({.asOtherUser = true}, [&] {
            const StepHook hook([](const QByteArray&) {}, named);
            return save(Format::List, 50, target);
        });
        QCOMPARE(seen, QStringList{""});
        QCOMPARE(readBytes(target).size(), 50);
        QCOMPARE(statOf(target).st_ino, inode);
        QCOMPARE(statOf(target).st_gid, gid_t(0));
        QCOMPARE(statOf(target).st_mode & 07777, mode_t(0664));
        QCOMPARE(entries(path("own")), QStringList{"list.lst"});
    }

    // A save killed while it writes in place (here it ends at a step), then the next start:
    // the file is rolled back unless it is complete, and left alone, with its journal, when
    // something else has changed it since.
    void recoveryAtStart_data() {
        QTest::addColumn<QByteArray>("step");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<bool>("rolledBack");
        QTest::addColumn<bool>("journalKept");
        const QByteArray old = QByteArray(80, 'o') + "\r\n";
        QTest::newRow("killed once journaled")
            << QByteArray("journaled") << "" << old << false << false;
        QTest::newRow("killed after the write, before the truncation")
            << QByteArray("written") << "" << old << true << false;
        QTest::newRow("killed once synced")
            << QByteArray("synced") << "" << QByteArray(50 - 2, 'l') + "\r\n"
            << false << false;
        QTest::newRow("changed by something else since")
            << QByteArray("written") << "edited" << QByteArray("edited\n") << false << true;
        QTest::newRow("another file in its place")
            << QByteArray("written") << "replaced" << QByteArray("edited\n") << false << true;
    }
    void recoveryAtStart() {
        QFETCH(QByteArray, step);
        QFETCH(QString, change);
        QFETCH(QByteArray, expected);
        QFETCH(bool, rolledBack);
        QFETCH(bool, journalKept);
        const QString target = path("list.lst");
        writeBytes(target, QByteArray(80, 'o') + "\r\n");
        QVERIFY(::link(encoded(target).constData(), encoded(path("second")).constData()) == 0);
        saveKilledAt(step, Format::List, target);
        const QString journals = m_state.filePath("Quorvane");
        QCOMPARE(entries(journals).size(), 1);
        if (change == "edited") {
            writeBytes(target, "edited\n");
        } else if (change == "replaced") {
            writeBytes(path("other"), "edited\n");
            QVERIFY(::rename(encoded(path("other")).constData(), encoded(target).constData()) == 0);
        }
        const RollbackJournal::Recovery recovery = RollbackJournal::recover();
        QCOMPARE(readBytes(target), expected);
        QCOMPARE(recovery.movedAside, journalKept ? QStringList{target} : QStringList{});
        QCOMPARE(recovery.rolledBack, rolledBack ? QStringList{target} : QStringList{});
        // Moved aside once: the next start finds nothing to do.
        const QStringList left = entries(journals);
        QCOMPARE(left.size(), int(journalKept));
        if (journalKept)
            QVERIFY2(left.first().endsWith(".journal.unusable"), qPrintable(left.first()));
        const RollbackJournal::Recovery again = RollbackJournal::recover();
        QCOMPARE(again.movedAside.size() + again.rolledBack.size() + again.dropped, 0);
        QDir(journals).removeRecursively();
    }

    // A folder deeper than PATH_MAX, which only a walk folder by folder reaches: a save by
    // rename and one in place (its journal naming the folder however long its path) go
    // through in every format; a save in place killed there is rolled back at the next start.
    void pathLongerThanPathMax_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<QByteArray>("killedAt");
        for (const auto& [name, format] :
             {std::pair{"list", Format::List}, std::pair{"pairs", Format::Pairs},
              std::pair{"form state", Format::FormState}}) {
            for (const bool inPlace : {false, true})
                QTest::addRow("%s, %s", name, inPlace ? "in place" : "by rename")
                    << int(format) << inPlace << QByteArray();
            QTest::addRow("%s, in place, killed after the write, then a start", name)
                << int(format) << true << QByteArray("written");
        }
    }
    void pathLongerThanPathMax() {
        QFETCH(int, format);
        QFETCH(bool, inPlace);
        QFETCH(QByteArray, killedAt);
        const DeepFolder deep(m_dir->path());
        QVERIFY(deep.isValid());
        const char* name = Format(format) == Format::FormState ? "frmmain.set" : "list.lst";
        const QString target = deep.filePath(name);
        QVERIFY(encoded(target).size() > PATH_MAX);
        const QByteArray old = QByteArray(80, 'o') + "\r\n";
        QVERIFY(deep.write(name, old));
        if (inPlace)
            QVERIFY(deep.link(name, "second"));
        const ino_t inode = deep.status(name).st_ino;
        const QString journals = m_state.filePath("Quorvane");
        if (killedAt.isEmpty()) {
            QCOMPARE(save(Format(format), 50, target), QStringList{});
            QCOMPARE(deep.read(name).size(), 50);
        } else {
            saveKilledAt(killedAt, Format(format), target);
            QCOMPARE(entries(journals).size(), 1);
            const RollbackJournal::Recovery recovery = RollbackJournal::recover();
            QCOMPARE(recovery.movedAside, QStringList{});
            QCOMPARE(recovery.rolledBack, QStringList{target});
            QCOMPARE(deep.read(name), old);
        }
        QCOMPARE(deep.status(name).st_ino == inode, inPlace);
        const QStringList names = inPlace ? QStringList{name, "second"} : QStringList{name};
        QCOMPARE(deep.entries(), names);
        QCOMPARE(entries(journals), QStringList{});
    }

    // The same where another file system is mounted on the file's folder, deeper than
    // PATH_MAX, so that the way up from the folder crosses into another file system. Needs the
    // right to mount, which root has.
    void pathLongerThanPathMaxAcrossMount() {
        DeepFolder deep(m_dir->path());
        QVERIFY(deep.isValid());
        const QByteArray old = QByteArray(80, 'o') + "\r\n";
        const QStringList seen = runInChild({}, [&]() -> QStringList {
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                !deep.mountFileSystem())
                return {QStringLiteral("cannot mount")};
            const QString target = deep.filePath("list.lst");
            if (encoded(target).size() <= PATH_MAX || !deep.write("list.lst", old) ||
                !deep.link("list.lst", "second"))
                return {QStringLiteral("cannot write")};
            saveKilledAt("written", Format::List, target);
            const bool rolledBack = RollbackJournal::recover().rolledBack == QStringList{target};
            QStringList out{rolledBack ? QStringLiteral("rolled back") : QStringLiteral("kept")};
            out << (deep.read("list.lst") == old ? QStringLiteral("old") : QStringLiteral("?"));
            save(Format::List, 50, target);
            out << QString::number(deep.read("list.lst").size());
            return out + deep.entries();
        });
        if (seen == QStringList{"cannot mount"})
            QSKIP("no right to mount a file system here");
        QCOMPARE(seen, (QStringList{"rolled back", "old", "50", "list.lst", "second"}));
        QCOMPARE(entries(m_state.filePath("Quorvane")), QStringList{});
    }

    // Where the journals' own folder lies deeper than PATH_MAX no journal can be kept: a save
    // in place writes nothing and says that a name or path is too long, never that something
    // was not found.
    void journalFolderLongerThanPathMax() {
        const DeepFolder deep(m_dir->path());
        QVERIFY(deep.isValid());
        const QString target = path("frmmain.set");
        writeBytes(target, "old\r\n");
        QVERIFY(::link(encoded(target).constData(), encoded(path("second")).constData()) == 0);
        qputenv("XDG_STATE_HOME", encoded(deep.path()));
        SafeWrite file;
        const bool saved = file.begin(target) && file.commit("new\r\n");
        const int error = file.error();
        const QStringList shown = save(Format::FormState, 100, target);
        qputenv("XDG_STATE_HOME", encoded(m_state.path()));
        QVERIFY(!saved);
        QCOMPARE(error, ENAMETOOLONG);
        QCOMPARE(shown, QStringList{"Error in SaveFormState. Path/File access error (the name or "
                                    "path is too long), Number=75"});
        QCOMPARE(readBytes(target), QByteArray("old\r\n"));
        QCOMPARE(entries(m_dir->path()),
                 (QStringList{QString(200, u'd'), "frmmain.set", "second"}));
    }

    // A start while a save in place runs, its file's folder moved meanwhile, so that the
    // journal names a file that is not there: the journal is the running save's (locked), and
    // stays; the save ends whole.
    void recoveryLeavesRunningSave() {
        QVERIFY(QDir(m_dir->path()).mkdir("folder"));
        const QString target = path("folder/list.lst");
        writeBytes(target, QByteArray(9000, 'o'));
        QVERIFY(::link(encoded(target).constData(), encoded(path("second")).constData()) == 0);
        const QString journals = m_state.filePath("Quorvane");
        RollbackJournal::Recovery during;
        QStringList journalsDuring;
        {
            const StepHook hook([&](const QByteArray& at) {
                if (at != "journaled")
                    return;
                QVERIFY(QFile::rename(path("folder"), path("moved")));
                during = RollbackJournal::recover();
                journalsDuring = entries(journals);
            });
            save(Format::List, 50, target);
        }
        QCOMPARE(during.busy, 1);
        QCOMPARE(during.movedAside, QStringList{});
        QCOMPARE(journalsDuring.size(), 1);
        QVERIFY2(journalsDuring.first().endsWith(".journal"), qPrintable(journalsDuring.first()));
        QCOMPARE(readBytes(path("moved/list.lst")).size(), 50);
        QCOMPARE(entries(journals), QStringList{});
    }

    // Journals are written back into files, so a journal folder that others may write is not
    // used: the save in place writes nothing, and nothing there is rolled back.
    void journalFolderOpenToOthers() {
        const QString journals = m_state.filePath("Quorvane");
        QVERIFY(QDir().mkpath(journals));
        QVERIFY(::chmod(encoded(journals).constData(), 0777) == 0);
        const QString target = path("frmmain.set");
        writeBytes(target, "old\r\n");
        QVERIFY(::link(encoded(target).constData(), encoded(path("second")).constData()) == 0);
        QCOMPARE(save(Format::FormState, 100, target),
                 QStringList{"Error in SaveFormState. Permission denied, Number=70"});
        QCOMPARE(readBytes(target), QByteArray("old\r\n"));
        QCOMPARE(entries(journals), QStringList{});
        const RollbackJournal::Recovery recovery = RollbackJournal::recover();
        QCOMPARE(recovery.rolledBack.size() + recovery.dropped + recovery.movedAside.size(), 0);
    }

    // A named temporary file that a killed save left is removed by the next save of that
    // file; one that another running save holds locked, and anything else, stays.
    void staleTemporaryFiles_data() {
        QTest::addColumn<bool>("named");
        QTest::newRow("file system with O_TMPFILE") << false;
        QTest::newRow("file system without O_TMPFILE") << true;
    }
    void staleTemporaryFiles() {
        QFETCH(bool, named);
        const QString target = path("list.lst");
        writeBytes(target, "old\r\n");
        // A save killed once it wrote its temporary file.
        saveKilledAt("named", Format::List, target, true);
        QCOMPARE(entries(m_dir->path()).size(), 2);
        // The user's own files of the same pattern, and one of a running save: marked, locked.
        const QStringList kept{".list.lst.Busy01", ".list.lst.backup", ".list.lst.notes1",
                               ".list.lst.toolong", ".other.lst.Stale1"};
        for (const QString& name : kept)
            writeBytes(path(name), "x");
        const int busy = ::open(encoded(path(".list.lst.Busy01")).constData(), O_RDWR);
        QVERIFY(busy >= 0);
        QVERIFY(::fsetxattr(busy, "user.org.quorvane.temporary", "", 0, 0) == 0);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        QVERIFY(::fcntl(busy, F_OFD_SETLK, &lock) == 0);
        {
            const StepHook hook([](const QByteArray&) {}, named);
            save(Format::List, 50, target);
        }
        ::close(busy);
        QCOMPARE(readBytes(target).size(), 50);
        QStringList names = kept + QStringList{"list.lst"};
        names.sort(Qt::CaseInsensitive);
        QCOMPARE(entries(m_dir->path()), names);
        for (const QString& name : kept)
            QCOMPARE(readBytes(path(name)), QByteArray("x"));
    }

    // Two saves of one file at once, in two processes or two threads, the first held in the
    // middle of its write: the second waits for it and then saves whole, so the file is the
    // second one's; both say they saved. Past the wait the second gives up and says why.
    void concurrentSaves_data() {
        QTest::addColumn<bool>("threads");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<int>("wait");
        for (const bool threads : {false, true}) {
            for (const bool inPlace : {true, false}) {
                const char* who = threads ? "two threads" : "two processes";
                const char* how = inPlace ? "in place" : "by rename";
                QTest::addRow("%s, %s", who, how) << threads << inPlace << -1;
                QTest::addRow("%s, %s, the wait runs out", who, how) << threads << inPlace << 50;
            }
        }
    }
    void concurrentSaves() {
        QFETCH(bool, threads);
        QFETCH(bool, inPlace);
        QFETCH(int, wait);
        const QString target = path("frmmain.set");
        writeBytes(target, QByteArray(300000, 'o'));
        if (inPlace)
            QVERIFY(::link(encoded(target).constData(), encoded(path("second")).constData()) == 0);
        const QByteArray first(200000, 'f');
        const QString held = path("held");
        static std::atomic<bool> holding;
        holding = true;
        const StepHook hook(
            [&](const QByteArray& at) {
                if (at == "written" && holding.exchange(false)) {
                    writeBytes(held, "");
                    QThread::msleep(400);
                }
            },
            false);
        SafeWrite::setTestHooks({.step = callOnStep, .lockWait = wait});
        bool firstSaved = false;
        std::thread thread;
        pid_t child = -1;
        if (threads) {
            thread = std::thread([&] { firstSaved = SafeWrite::write(target, first); });
        } else {
            child = ::fork();
            if (child == 0)
                ::_exit(SafeWrite::write(target, first) ? 0 : 1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(held), 5000);
        holding = false;
        QStringList shown = save(Format::FormState, 100, target);
        if (threads) {
            thread.join();
        } else {
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            firstSaved = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        QVERIFY(firstSaved);
        if (wait < 0) {
            QCOMPARE(shown, QStringList{});
            QCOMPARE(readBytes(target).size(), 100);
        } else {
            QCOMPARE(shown, QStringList{"Error in SaveFormState. File already open (another save "
                                        "of the file is still running), Number=55"});
            QCOMPARE(readBytes(target), first);
        }
        QFile::remove(held);
        const QStringList names =
            inPlace ? QStringList{"frmmain.set", "second"} : QStringList{"frmmain.set"};
        QCOMPARE(entries(m_dir->path()), names);
        QCOMPARE(entries(m_state.filePath("Quorvane")), QStringList{});
    }

    // Set-ID bits and capabilities, which the kernel takes from a file that is written, are
    // the file's again after a save by rename and in place; where this user could not put
    // them back (capabilities need root), the save is refused and the file stays.
    void setIdBitsAndCapabilities_data() {
        QTest::addColumn<bool>("asOwner");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<bool>("capability");
        for (const bool asOwner : {false, true}) {
            for (const bool inPlace : {false, true}) {
                for (const bool capability : {false, true})
                    QTest::addRow("%s, %s, 6755%s", asOwner ? "the owner" : "root",
                                  inPlace ? "in place" : "by rename",
                                  capability ? " with a capability" : "")
                        << asOwner << inPlace << capability;
            }
        }
    }
    void setIdBitsAndCapabilities() {
        QFETCH(bool, asOwner);
        QFETCH(bool, inPlace);
        QFETCH(bool, capability);
        if (!isRoot())
            QSKIP("a file with a capability, and another user to save it, need root");
        QVERIFY(::chmod(encoded(m_dir->path()).constData(), 0755) == 0);
        QVERIFY(QDir(m_dir->path()).mkdir("own"));
        const QString target = path("own/frmmain.set");
        writeBytes(target, QByteArray(5000, 'o'));
        if (asOwner) {
            const User other = childUser();
            QVERIFY(::chown(encoded(path("own")).constData(), other.uid, other.gid) == 0);
            QVERIFY(::chown(encoded(target).constData(), other.uid, other.gid) == 0);
        }
        QVERIFY(::chmod(encoded(target).constData(), 06755) == 0);
        if (capability)
            QCOMPARE(tool("setcap", {"cap_net_raw+ep", target}), QString());
        if (inPlace)
            QVERIFY(::link(encoded(target).constData(), encoded(path("own/second")).constData()) ==
                    0);
        const QString before = identity(target);
        QVERIFY2(before.contains("security.capability") == capability, qPrintable(before));
        const QStringList seen = runInChild({.asOtherUser = asOwner}, [&] {
            return QStringList{QStringLiteral("ran")} + save(Format::FormState, 100, target);
        });
        const bool refused = asOwner && capability;
        if (refused) {
            QCOMPARE(seen, (QStringList{"ran", "Error in SaveFormState. Permission denied (its "
                                               "set-user-ID bits or capabilities could not be "
                                               "kept by this user), Number=70"}));
            QCOMPARE(readBytes(target), QByteArray(5000, 'o'));
        } else {
            QCOMPARE(seen, QStringList{"ran"});
            QCOMPARE(readBytes(target).size(), 100);
        }
        QCOMPARE(identity(target), before);
        const QStringList names =
            inPlace ? QStringList{"frmmain.set", "second"} : QStringList{"frmmain.set"};
        QCOMPARE(entries(path("own")), names);
    }

    // A replaced file gets none of what its folder's default ACL gives new files: it keeps
    // what it had.
    void replacedFileIgnoresFolderDefaults() {
        const QString target = path("list.lst");
        writeBytes(target, "old\r\n");
        QVERIFY(::chmod(encoded(target).constData(), 0640) == 0);
        QCOMPARE(tool("setfacl", {"-d", "-m", "u:nobody:rw-", m_dir->path()}), QString());
        const QString before = identity(target);
        QVERIFY2(!before.contains("nobody"), qPrintable(before));
        const ino_t inode = statOf(target).st_ino;
        save(Format::List, 50, target);
        QVERIFY(statOf(target).st_ino != inode);
        QCOMPARE(identity(target), before);
    }

    // Another user's file in a sticky folder that everyone may write is not written, by
    // root either, unless it belongs to the folder's owner; the box says why.
    void sharedStickyFolder_data() {
        QTest::addColumn<bool>("folderOfOther");
        QTest::newRow("another user's file") << false;
        QTest::newRow("the folder owner's file") << true;
    }
    void sharedStickyFolder() {
        QFETCH(bool, folderOfOther);
        if (!isRoot())
            QSKIP("another user's file needs root to make");
        QVERIFY(::chmod(encoded(m_dir->path()).constData(), 0755) == 0);
        QVERIFY(QDir(m_dir->path()).mkdir("shared"));
        const QString folder = path("shared");
        QVERIFY(::chmod(encoded(folder).constData(), 01777) == 0);
        if (folderOfOther)
            QVERIFY(::chown(encoded(folder).constData(), otherUserId(), gid_t(-1)) == 0);
        const QString target = path("shared/frmmain.set");
        const QStringList made = runInChild({.asOtherUser = true}, [&] {
            writeBytes(target, "theirs\r\n");
            return QStringList{QString::number(::chmod(encoded(target).constData(), 0666))};
        });
        QCOMPARE(made, QStringList{"0"});
        const QStringList shown = save(Format::FormState, 100, target);
        if (folderOfOther) {
            QCOMPARE(shown, QStringList{});
            QCOMPARE(readBytes(target).size(), 100);
        } else {
            QCOMPARE(shown, QStringList{"Error in SaveFormState. Permission denied (the file "
                                        "belongs to another user and lies in a folder that "
                                        "everyone may write), Number=70"});
            QCOMPARE(readBytes(target), QByteArray("theirs\r\n"));
        }
        QCOMPARE(statOf(target).st_uid, otherUserId());
        save(Format::List, 50, target);
        QCOMPARE(readBytes(target).size(), folderOfOther ? 50 : 8);
    }

    // Journals that cannot be used, among them a FIFO (which would block an ordinary open
    // for ever), a link, garbage and one cut short: the start neither hangs nor reads them
    // again; each is moved aside once and named.
    void unusableJournals() {
        const QString journals = m_state.filePath("Quorvane");
        QVERIFY(QDir().mkpath(journals));
        QVERIFY(::chmod(encoded(journals).constData(), 0700) == 0);
        // A real journal, of a save killed after its write, then cut short.
        const QString target = path("list.lst");
        writeBytes(target, QByteArray(9000, 'o'));
        QVERIFY(::link(encoded(target).constData(), encoded(path("second")).constData()) == 0);
        saveKilledAt("written", Format::List, target);
        const QStringList real = entries(journals);
        QCOMPARE(real.size(), 1);
        QFile cut(QDir(journals).filePath(real.first()));
        QVERIFY(cut.resize(cut.size() - 1));
        QVERIFY(::mkfifo(encoded(QDir(journals).filePath("1-2-fifo.journal")).constData(), 0600) ==
                0);
        writeBytes(QDir(journals).filePath("1-2-garbage.journal"), "not a journal");
        QVERIFY(QFile::link(target, QDir(journals).filePath("1-2-link.journal")));
        const QStringList seen = runInChild({}, [] {
            ::alarm(20); // a hang ends the child, and the list stays empty
            return RollbackJournal::recover().movedAside;
        });
        QCOMPARE(seen.size(), 4);
        QVERIFY(seen.contains(QDir(journals).filePath("1-2-fifo.journal")));
        QStringList aside = entries(journals);
        for (const QString& name : aside)
            QVERIFY2(name.endsWith(".journal.unusable"), qPrintable(name));
        QCOMPARE(aside.size(), 4);
        QCOMPARE(RollbackJournal::recover().movedAside, QStringList{});
        QCOMPARE(readBytes(path("second")).size(), 9000);
    }

    // A failing sync or write, whatever its reason, keeps the old file; the form-state save
    // names the reason. A quota is a full disk too.
    void failingCalls_data() {
        QTest::addColumn<long>("call");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<qsizetype>("size");
        const QString full = "Error in SaveFormState. Disk full, Number=61";
        const QString io = "Error in SaveFormState. Device I/O error, Number=57";
        for (const bool inPlace : {false, true}) {
            const char* how = inPlace ? "in place" : "by rename";
            QTest::addRow("sync, quota exceeded, %s", how)
                << long(SYS_fsync) << EDQUOT << inPlace << full << qsizetype(100);
            QTest::addRow("sync, no space, %s", how)
                << long(SYS_fsync) << ENOSPC << inPlace << full << qsizetype(100);
            QTest::addRow("sync, input/output error, %s", how)
                << long(SYS_fsync) << EIO << inPlace << io << qsizetype(100);
        }
        // (The child answers through a pipe, by write: only the write in place can fail here.)
        QTest::newRow("write, quota exceeded, in place")
            << long(SYS_pwrite64) << EDQUOT << true << full << qsizetype(100);
        QTest::newRow("truncation, input/output error, in place")
            << long(SYS_ftruncate) << EIO << true << io << qsizetype(100);
        // Putting the old content back cannot cut the file to its length either: the journal
        // stays for the next start.
        QTest::newRow("truncation, input/output error, in place, the new file longer")
            << long(SYS_ftruncate) << EIO << true << io << qsizetype(9000);
    }
    void failingCalls() {
        QFETCH(long, call);
        QFETCH(int, error);
        QFETCH(bool, inPlace);
        QFETCH(QString, shown);
        QFETCH(qsizetype, size);
        const QString target = path("frmmain.set");
        const QByteArray old = QByteArray(6000, 'o');
        writeBytes(target, old);
        if (inPlace)
            QVERIFY(::link(encoded(target).constData(), encoded(path("second")).constData()) == 0);
        const QStringList seen = runInChild({.failingCall = call, .failWith = error},
                                            [&] { return save(Format::FormState, size, target); });
        QCOMPARE(seen, QStringList{shown});
        // What a failed putting back left, the next start undoes.
        RollbackJournal::recover();
        QCOMPARE(readBytes(target), old);
        const QStringList names =
            inPlace ? QStringList{"frmmain.set", "second"} : QStringList{"frmmain.set"};
        QCOMPARE(entries(m_dir->path()), names);
        QCOMPARE(entries(m_state.filePath("Quorvane")), QStringList{});
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_SafeWrite)
#include "tst_safewrite.moc"
