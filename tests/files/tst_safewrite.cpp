// Saves of all three formats where the write cannot go through as usual: a full disk at every
// size, symbolic links another user planted, files with several names or another owner,
// folders that take no new file. Whatever happens, the old file is either kept byte for byte
// or replaced whole, and no temporary file is left.

#include "childprocess.h"
#include "filehelpers.h"
#include "formstate.h"
#include "listfile.h"
#include "memoryform.h"
#include "pairedlistfile.h"
#include "safewrite.h"

#include <cerrno>
#include <QDir>
#include <QTemporaryDir>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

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

} // namespace

class tst_SafeWrite : public QObject {
    Q_OBJECT

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    static bool isRoot() { return ::geteuid() == 0; }

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init() {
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
                return {QStringLiteral("cannot mount")};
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
        QTest::newRow("another user's link") << true;
        QTest::newRow("the folder owner's own link") << false;
    }
    void linksInSharedFolder() {
        QFETCH(bool, plantedByOther);
        if (plantedByOther && !isRoot())
            QSKIP("planting another user's link needs root");
        QVERIFY(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755) == 0);
        QVERIFY(QDir(m_dir->path()).mkdir("shared"));
        QVERIFY(::chmod(QFile::encodeName(path("shared")).constData(), 01777) == 0);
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
        QCOMPARE(readBytes(path("notes.txt")) == "my notes\r\n", plantedByOther);
        QCOMPARE(entries(path("shared")), QStringList{"list.lst"});

        // The form-state file planted the same way.
        QVERIFY(QFile::remove(link));
        const QString state = path("shared/frmmain.set");
        if (plantedByOther) {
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
        QCOMPARE(readBytes(path("notes.txt")) == "my notes\r\n", plantedByOther);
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
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_SafeWrite)
#include "tst_safewrite.moc"
