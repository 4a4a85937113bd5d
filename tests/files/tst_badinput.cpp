// Files no program of ours wrote, and files that cannot be read or written as expected,
// through the loading and saving routines of all three formats. Cases the format tests cover
// already (missing files, folders, FIFOs and /dev/zero as list and paired-list paths, a full
// disk under SaveListToPath and SaveTwoLists, line ends and code pages of form-state files)
// are not repeated here.

#include "childprocess.h"
#include "filehelpers.h"
#include "formstate.h"
#include "formstatefile.h"
#include "itemlimits.h"
#include "listfile.h"
#include "memoryform.h"
#include "noyield.h"
#include "pairedlistfile.h"

#include <csignal>
#include <functional>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quorvane::test {

namespace {

template <std::size_t N> QByteArray bytesOf(const char (&text)[N]) {
    return QByteArray(text, N - 1);
}

QByteArray crlf(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + "\r\n";
    return out;
}

const QString nul(QChar(u'\0'));

// What the form-state routines see: a text box and a list.
struct StateForm {
    MemoryForm form{QStringLiteral("frmmain")};
    MemoryTextBox& text = form.add<MemoryTextBox>(QStringLiteral("Text1"), "before");
    MemoryListBox& list = form.addList(QStringLiteral("List3"));
};

// Runs work in a child process that is not root, since root opens every file whatever its
// mode. Gives what work returned, or a line saying why it could not run.
QStringList runAsOtherUser(const std::function<QStringList()>& work) {
    return runInChild({.asOtherUser = true}, work);
}

// A file size limit makes writes fail partway, as a full disk would.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool isSet() const { return m_set; }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
    bool m_set = false;
};

// Removes the file just before it is opened, after the existence test passed.
class VanishingFile final : public FormStateFile {
public:
    void open(const QString& path) override {
        QFile::remove(path);
        FormStateFile::open(path);
    }
};

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// The type and mode of what path names itself, a link not followed.
mode_t modeAt(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

mode_t typeAt(const QString& path) {
    return modeAt(path) & S_IFMT;
}

QString ownerAt(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("<missing>");
    return QStringLiteral("%1:%2").arg(st.st_uid).arg(st.st_gid);
}

bool setOwnerAndMode(const QString& path, User owner, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), owner.uid, owner.gid) == 0 &&
           ::chmod(name.constData(), mode) == 0;
}

// The saves the window makes, of the same items, into folder: the list file (by both of its
// routines), the paired-list file and the form-state file. Gives the form-state save's
// reports.
QStringList saveAllFormats(const QString& folder) {
    MemoryForm form(QStringLiteral("frmmain"));
    form.add<MemoryTextBox>(QStringLiteral("Text1"), QStringLiteral("new"));
    MemoryListBox& list = form.addList(QStringLiteral("List3"));
    list.AddItem(QStringLiteral("new item"));
    ListTools::SaveList(QDir(folder).filePath(QStringLiteral("list.lst")), list);
    ListTools::SaveListToPath(QDir(folder).filePath(QStringLiteral("list.lst")), list);
    ListTools::SaveTwoLists(list, list, QDir(folder).filePath(QStringLiteral("pairs.txt")));
    ScriptedMessageBox saving;
    ListTools::SaveFormState(form, folder, saving);
    return saving.texts();
}

const QStringList savedFiles{"list.lst", "pairs.txt", "frmmain.set"};

// Who may do what in the folder of a permission case, seen from the user who saves.
enum class Permission {
    ReadOnlyFile,         // the saver's own file, mode 0444, in the saver's writable folder
    ReadOnlyFolder,       // no file yet, in the saver's own folder of mode 0555
    FileInReadOnlyFolder, // the saver's writable file in that folder
    OtherUsersFile,       // a file of another user, mode 0644, in a folder anyone may write
    StickyFolder,         // a file of another user that anyone may write, mode 0666, in a
                          // shared folder of mode 1777 (as /tmp is)
};

} // namespace

class tst_BadInput : public QObject {
    Q_OBJECT

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }
    QString statePath() const { return path(QStringLiteral("frmmain.set")); }

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // A NUL byte is a character like any other: kept in items, pair halves and texts, and
    // written back unchanged.
    void nulBytesAreCharacters() {
        const QByteArray bytes = bytesOf("a\0b\r\n\0\r\n\x01\x02\xff\0c:\0d\r\n");
        writeBytes(path("binary.lst"), bytes);
        MemoryListBox list(QStringLiteral("List2"));
        NoYield none;
        ListTools::LoadListFromPath(path("binary.lst"), list, none);
        const QStringList items{"a" + nul + "b", nul,
                                QStringLiteral("\u0001\u0002\u00ff") + nul + "c:" + nul + "d"};
        QCOMPARE(itemsOf(list), items);
        ListTools::SaveListToPath(path("copy.lst"), list);
        QCOMPARE(readBytes(path("copy.lst")), bytes);

        MemoryListBox left(QStringLiteral("List3"));
        MemoryListBox right(QStringLiteral("List4"));
        ListTools::LoadTwoLists(left, right, path("binary.lst"));
        QCOMPARE(itemsOf(left), QStringList{QStringLiteral("\u0001\u0002\u00ff") + nul + "c"});
        QCOMPARE(itemsOf(right), QStringList{nul + "d"});

        writeBytes(statePath(), bytesOf("TextBox\r\nText1\r\nStartText\r\nx\0y\r\nEndText\r\n|<->|"
                                        "\r\nList\0Box\r\nList3\r\n|<->|\r\n"));
        StateForm state;
        state.list.AddItem(QStringLiteral("kept"));
        ScriptedMessageBox messages;
        ListTools::LoadFormState(state.form, m_dir->path(), messages);
        QCOMPARE(messages.texts(), QStringList{});
        QCOMPARE(state.text.Text(), "x" + nul + "y");
        QCOMPARE(state.list.items(), QStringList{"kept"});
    }

    // A file that is not valid UTF-8 is read whole as Windows-1252, whatever part of it would
    // be valid on its own.
    void invalidUtf8_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("valid UTF-8 with one stray byte")
            << QByteArray("caf\xC3\xA9 \xFF") << QStringLiteral("caf\u00C3\u00A9 \u00FF");
        QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << QStringLiteral("\u00C0\u00AF");
        QTest::newRow("encoded surrogate")
            << QByteArray("\xED\xA0\x80") << QStringLiteral("\u00ED\u00A0\u20AC");
        QTest::newRow("sequence cut short at the end")
            << QByteArray("ok\xE6\x97") << QStringLiteral("ok\u00E6\u2014");
    }
    void invalidUtf8() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        writeBytes(path("in.lst"), bytes + "\r\n");
        MemoryListBox list(QStringLiteral("List2"));
        NoYield none;
        ListTools::LoadListFromPath(path("in.lst"), list, none);
        QCOMPARE(itemsOf(list), QStringList{text});

        writeBytes(path("in.txt"), "key:" + bytes + "\r\n");
        MemoryListBox left(QStringLiteral("List3"));
        MemoryListBox right(QStringLiteral("List4"));
        ListTools::LoadTwoLists(left, right, path("in.txt"));
        QCOMPARE(itemsOf(right), QStringList{text});

        writeBytes(statePath(), crlf({"TextBox", "Text1", "StartText", bytes, "EndText", "|<->|"}));
        StateForm state;
        ScriptedMessageBox messages;
        ListTools::LoadFormState(state.form, m_dir->path(), messages);
        QCOMPARE(messages.texts(), QStringList{});
        QCOMPARE(state.text.Text(), text);
    }

    // List and paired-list files end a line at a lone CR or a lone LF; the form-state file
    // only at a lone CR, so a file with LF endings alone is one long line there.
    void loneLineEnds_data() {
        QTest::addColumn<QByteArray>("ending");
        QTest::addColumn<bool>("formStateLines");
        QTest::newRow("lone CR") << QByteArray("\r") << true;
        QTest::newRow("lone LF") << QByteArray("\n") << false;
    }
    void loneLineEnds() {
        QFETCH(QByteArray, ending);
        QFETCH(bool, formStateLines);
        const auto lines = [&](const QList<QByteArray>& parts) {
            return parts.join(ending);
        };

        writeBytes(path("in.lst"), lines({"a", "b", "c"}));
        MemoryListBox list(QStringLiteral("List2"));
        NoYield none;
        ListTools::LoadList(path("in.lst"), list, none);
        QCOMPARE(itemsOf(list), (QStringList{"a", "b", "c"}));

        writeBytes(path("in.txt"), lines({"a:1", "b:2", ""}));
        MemoryListBox left(QStringLiteral("List3"));
        MemoryListBox right(QStringLiteral("List4"));
        ListTools::LoadTwoLists(left, right, path("in.txt"));
        QCOMPARE(itemsOf(left), (QStringList{"a", "b"}));
        QCOMPARE(itemsOf(right), (QStringList{"1", "2"}));

        writeBytes(statePath(), lines({"TextBox", "Text1", "StartText", "x", "EndText", "|<->|"}));
        StateForm state;
        ScriptedMessageBox messages;
        ListTools::LoadFormState(state.form, m_dir->path(), messages);
        if (formStateLines) {
            QCOMPARE(messages.texts(), QStringList{});
            QCOMPARE(state.text.Text(), QStringLiteral("x"));
        } else {
            // The whole file is the kind line; the name line is past the end.
            QCOMPARE(messages.texts(),
                     QStringList{"Error in LoadFormState. Input past end of file, Number=62"});
            QCOMPARE(state.text.Text(), QStringLiteral("before"));
        }
    }

    // Big files load like small ones: a list takes the first 32,767 items in file order, the
    // list and paired-list loaders stop at the first item the full list refuses
    // (LoadListFromPath yields for every field up to it) and a form-state load reports every
    // item its list refuses.
    void largeFiles_data() {
        QTest::addColumn<int>("length"); // characters a line, its CR LF not counted
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("answer"); // to every form-state box
        QTest::newRow("100,000 lines") << 13 << 100'000 << int(MessageBox::Ignore);
        // Lines of 1 KB: the row above has the many short lines.
        QTest::newRow("50 MB") << 1022 << 50 * 1024 << int(MessageBox::Abort);
        // Longer lines are not loaded at all (tst_loadlimits).
        QTest::newRow("one line as long as an item may be")
            << int(MaxItemLength) << 1 << int(MessageBox::Abort);
    }
    void largeFiles() {
        QFETCH(int, length);
        QFETCH(int, count);
        QFETCH(int, answer);
        // Line i is "<i>:<i>", both halves padded with zeros to fill the line.
        const int leftLength = (length - 1) / 2;
        const int rightLength = length - 1 - leftLength;
        const int kept = std::min(count, int(ListBox::MaxCount));
        QByteArray text;
        text.reserve(qsizetype(count) * (length + 2));
        QStringList lines, lefts, rights;
        for (int i = 0; i < count; ++i) {
            const QByteArray number = QByteArray::number(i);
            const QByteArray left = number.rightJustified(leftLength, '0');
            const QByteArray right = number.rightJustified(rightLength, '0');
            text += left + ':' + right + "\r\n";
            if (i < kept) {
                lines << QString::fromLatin1(left + ':' + right);
                lefts << QString::fromLatin1(left);
                rights << QString::fromLatin1(right);
            }
        }
        writeBytes(path("big.lst"), text);

        MemoryListBox list(QStringLiteral("List2"));
        ScriptedYield yield;
        ListTools::LoadListFromPath(path("big.lst"), list, yield);
        // Reading stops at the first field the full list refuses.
        QCOMPARE(yield.calls, std::min(count, int(ListBox::MaxCount) + 1));
        QVERIFY(list.items() == lines);
        MemoryListBox mail(QStringLiteral("List2"));
        ListTools::LoadList(path("big.lst"), mail, yield);
        QVERIFY(mail.items() == lines);

        MemoryListBox left(QStringLiteral("List3"));
        MemoryListBox right(QStringLiteral("List4"));
        ListTools::LoadTwoLists(left, right, path("big.lst"));
        QVERIFY(left.items() == lefts);
        QVERIFY(right.items() == rights);

        // The lines as the items of a list record, followed by a text record.
        text.prepend("ListBox\r\nList3\r\n\r\nStartList\r\n");
        text += crlf({"EndList", "0", "|<->|", "TextBox", "Text1", "StartText", "after", "EndText",
                      "|<->|"});
        writeBytes(statePath(), text);
        text.clear();
        StateForm state;
        ScriptedMessageBox messages({}, MessageBox::Answer(answer));
        ListTools::LoadFormState(state.form, m_dir->path(), messages);
        const int refused = count - kept;
        const bool goesOn = answer == MessageBox::Ignore || refused == 0;
        QCOMPARE(messages.texts().size(), goesOn ? refused : 1);
        if (refused > 0)
            QCOMPARE(messages.texts().first(), QStringLiteral("Error in LoadFormState. The list is "
                                                              "full (32767 items), Number=7"));
        QVERIFY(state.list.items() == lines);
        QCOMPARE(state.list.ListIndex(), goesOn ? 0 : -1);
        QCOMPARE(state.text.Text(), goesOn ? QStringLiteral("after") : QStringLiteral("before"));
    }

    // A file that exists but cannot be opened loads nothing and is not replaced by a save.
    void unreadableFile() {
        const QByteArray old = crlf({"TextBox", "Text1", "StartText", "old", "EndText", "|<->|"});
        for (const char* name : {"list.lst", "pairs.txt", "frmmain.set"}) {
            writeBytes(path(name), old);
            QVERIFY(QFile::setPermissions(path(name), {}));
        }
        // Anyone may add files beside them, so only their own mode stands in the way.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::Permissions(0x7777)));
        const QStringList before = entries(m_dir->path());

        const QStringList seen = runAsOtherUser([&] {
            if (QFile probe(path("list.lst")); probe.open(QIODevice::ReadOnly))
                return QStringList{"readable"};
            MemoryListBox list(QStringLiteral("List2"));
            MemoryListBox left(QStringLiteral("List3"));
            MemoryListBox right(QStringLiteral("List4"));
            ScriptedYield yield;
            ListTools::LoadList(path("list.lst"), list, yield);
            ListTools::LoadListFromPath(path("list.lst"), list, yield);
            ListTools::LoadTwoLists(left, right, path("pairs.txt"));
            StateForm state;
            ScriptedMessageBox loading;
            ListTools::LoadFormState(state.form, m_dir->path(), loading);

            MemoryListBox items(QStringLiteral("List2"));
            items.AddItem(QStringLiteral("new"));
            ListTools::SaveList(path("list.lst"), items);
            ListTools::SaveTwoLists(items, items, path("pairs.txt"));
            ScriptedMessageBox saving;
            ListTools::SaveFormState(state.form, m_dir->path(), saving);
            return QStringList{QStringLiteral("items %1 %2 %3")
                                   .arg(list.ListCount())
                                   .arg(left.ListCount())
                                   .arg(right.ListCount()),
                               QStringLiteral("text ") + state.text.Text()} +
                   loading.texts() + saving.texts();
        });
        if (seen == QStringList{"readable"})
            QSKIP("the files stay readable to this user");
        QCOMPARE(seen, (QStringList{"items 0 0 0", "text before",
                                    "Error in LoadFormState. Path/File access error, Number=75",
                                    "Error in SaveFormState. Path/File access error, Number=75"}));
        QCOMPARE(entries(m_dir->path()), before);
        for (const char* name : {"list.lst", "pairs.txt", "frmmain.set"}) {
            QCOMPARE(modeAt(path(name)) & 07777, mode_t(0));
            QVERIFY(QFile::setPermissions(path(name), QFileDevice::ReadOwner));
            QCOMPARE(readBytes(path(name)), old);
        }
    }

    // A save that the file's or the folder's permissions forbid leaves the file as it was and
    // puts no file beside it. Where the saver may write the file but not replace it (a
    // writable file in a read-only folder, another user's file in a sticky folder), a save
    // may write it in place: then it holds the new content whole, keeps its owner and mode,
    // and the form-state save reports nothing; or it stays as it was and the save says so.
    // The saver is never root (root may write anything): run as root, the saves run in a
    // child that is nobody.
    void permissionsStandInTheWay_data() {
        QTest::addColumn<int>("permission");
        QTest::addColumn<bool>("forbidden"); // no way to save at all
        QTest::newRow("read-only file") << int(Permission::ReadOnlyFile) << true;
        QTest::newRow("read-only folder") << int(Permission::ReadOnlyFolder) << true;
        QTest::newRow("writable file in a read-only folder")
            << int(Permission::FileInReadOnlyFolder) << false;
        QTest::newRow("another user's file") << int(Permission::OtherUsersFile) << true;
        QTest::newRow("another user's file in a sticky shared folder")
            << int(Permission::StickyFolder) << false;
    }
    void permissionsStandInTheWay() {
        QFETCH(int, permission);
        QFETCH(bool, forbidden);
        const Permission kind = Permission(permission);
        const bool needsOtherUser =
            kind == Permission::OtherUsersFile || kind == Permission::StickyFolder;
        if (needsOtherUser && ::geteuid() != 0)
            QSKIP("only root can give a file to another user; the suite runs these as root");

        // What the saves write, made beforehand in a folder of their own.
        QMap<QString, QByteArray> newBytes;
        {
            QTemporaryDir scratch;
            QVERIFY(scratch.isValid());
            QCOMPARE(saveAllFormats(scratch.path()), QStringList{});
            for (const QString& name : savedFiles)
                newBytes[name] = readBytes(QDir(scratch.path()).filePath(name));
        }

        // The saver must reach the folder of the case.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::Permissions(0x7755)));
        const QString folder = path(QStringLiteral("case"));
        QVERIFY(QDir().mkdir(folder));
        const User saver = childUser();
        const User other{::geteuid(), ::getegid()}; // root, when another user is needed
        const QByteArray old = crlf({"TextBox", "Text1", "StartText", "old", "EndText", "|<->|"});
        const bool hasFiles = kind != Permission::ReadOnlyFolder;
        for (const QString& name : savedFiles) {
            if (!hasFiles)
                break;
            const QString file = QDir(folder).filePath(name);
            writeBytes(file, old);
            switch (kind) {
            case Permission::ReadOnlyFile:
                QVERIFY(setOwnerAndMode(file, saver, 0444));
                break;
            case Permission::FileInReadOnlyFolder:
                QVERIFY(setOwnerAndMode(file, saver, 0644));
                break;
            case Permission::OtherUsersFile:
                QVERIFY(setOwnerAndMode(file, other, 0644));
                break;
            default:
                QVERIFY(setOwnerAndMode(file, other, 0666));
                break;
            }
        }
        switch (kind) {
        case Permission::ReadOnlyFile:
            QVERIFY(setOwnerAndMode(folder, saver, 0755));
            break;
        case Permission::ReadOnlyFolder:
        case Permission::FileInReadOnlyFolder:
            QVERIFY(setOwnerAndMode(folder, saver, 0555));
            break;
        case Permission::OtherUsersFile:
            QVERIFY(setOwnerAndMode(folder, other, 0777));
            break;
        case Permission::StickyFolder:
            QVERIFY(setOwnerAndMode(folder, other, 01777));
            break;
        }
        QMap<QString, QString> owners;
        QMap<QString, mode_t> modes;
        for (const QString& name : savedFiles) {
            owners[name] = ownerAt(QDir(folder).filePath(name));
            modes[name] = modeAt(QDir(folder).filePath(name));
        }
        const QStringList before = entries(folder);

        QStringList reports = runAsOtherUser([&] {
            // The modes must bind the saver, or the case tests nothing.
            const bool readOnlyFolder =
                kind == Permission::ReadOnlyFolder || kind == Permission::FileInReadOnlyFolder;
            if (QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
                readOnlyFolder && probe.open(QIODevice::WriteOnly)) {
                probe.remove();
                return QStringList{QStringLiteral("the folder takes new files")};
            }
            if (QFile file(QDir(folder).filePath(savedFiles.first()));
                forbidden && hasFiles && file.open(QIODevice::Append))
                return QStringList{QStringLiteral("the file may be written")};
            return saveAllFormats(folder);
        });
        reports.removeAll(QString()); // the child's empty answer
        const QStringList after = entries(folder);
        QVERIFY(setOwnerAndMode(folder, other, 0755));
        QCOMPARE(after, before);

        const QString accessError =
            QStringLiteral("Error in SaveFormState. Path/File access error, Number=75");
        for (const QString& name : savedFiles) {
            const QString file = QDir(folder).filePath(name);
            const QByteArray bytes = readBytes(file);
            if (!hasFiles) {
                QCOMPARE(bytes, QByteArray("<missing>"));
                continue;
            }
            QVERIFY2(bytes == old || (!forbidden && bytes == newBytes[name]),
                     qPrintable(name + QStringLiteral(" holds ") + QString::fromUtf8(bytes)));
            QCOMPARE(ownerAt(file), owners[name]);
            QCOMPARE(modeAt(file), modes[name]);
            if (name != QLatin1String("frmmain.set"))
                continue;
            if (forbidden) {
                QCOMPARE(reports, QStringList{accessError});
            } else {
                QCOMPARE(reports.size(), bytes == old ? 1 : 0);
                if (bytes == old)
                    QVERIFY2(reports.first().startsWith(QLatin1String("Error in SaveFormState. ")),
                             qPrintable(reports.first()));
            }
        }
        if (!hasFiles)
            QCOMPARE(reports, QStringList{accessError});
    }

    // A form-state file removed after the existence test, before the open: the open is
    // reported, and Retry meets the same failure. The list and paired-list loaders test and
    // open in one step with no way in between; a file gone at that point takes the failed-open
    // path that unreadableFile covers. A file removed during a list load (by a handler run from
    // its yield) does not cut the load short: the file was read whole before the first field.
    void vanishingFile() {
        writeBytes(statePath(), crlf({"TextBox", "Text1", "StartText", "new", "EndText", "|<->|"}));
        StateForm state;
        VanishingFile file;
        ScriptedMessageBox messages({MessageBox::Retry});
        ListTools::LoadFormState(state.form, m_dir->path(), messages, file);
        QCOMPARE(
            messages.texts(),
            QStringList(2, QStringLiteral("Error in LoadFormState. File not found, Number=53")));
        QCOMPARE(state.text.Text(), QStringLiteral("before"));

        writeBytes(path("in.lst"), "a\r\nb\r\nc\r\n");
        MemoryListBox list(QStringLiteral("List2"));
        ScriptedYield yield;
        yield.action = [&](int) {
            QFile::remove(path("in.lst"));
        };
        ListTools::LoadListFromPath(path("in.lst"), list, yield);
        QVERIFY(!QFileInfo::exists(path("in.lst")));
        QCOMPARE(itemsOf(list), (QStringList{"a", "b", "c"}));
    }

    // Something other than a regular file at the form-state file's path: loading finds no
    // file; saving reports the open and leaves it there, where a rename would have put a
    // regular file in its place.
    void specialFileAsFormState_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("saves");
        QTest::newRow("FIFO") << 0 << true;
        QTest::newRow("device") << 1 << true;
        QTest::newRow("link to a device") << 2 << true;
        // Never saved to: a fault would replace the machine's own /dev/zero.
        QTest::newRow("link to /dev/zero") << 3 << false;
    }
    void specialFileAsFormState() {
        QFETCH(int, kind);
        QFETCH(bool, saves);
        const QByteArray at = QFile::encodeName(statePath());
        const QByteArray device = QFile::encodeName(path("zero"));
        if (kind == 1 || kind == 2) {
            if (::mknod(kind == 1 ? at.constData() : device.constData(), S_IFCHR | 0666,
                        makedev(1, 5)) != 0)
                QSKIP("cannot make a device node here");
        }
        if (kind == 0)
            QCOMPARE(::mkfifo(at.constData(), 0600), 0);
        if (kind == 2)
            QCOMPARE(::symlink(device.constData(), at.constData()), 0);
        if (kind == 3)
            QCOMPARE(::symlink("/dev/zero", at.constData()), 0);
        const mode_t type = typeAt(statePath());
        const QStringList before = entries(m_dir->path());

        StateForm state;
        ScriptedMessageBox loading;
        ListTools::LoadFormState(state.form, m_dir->path(), loading);
        QCOMPARE(loading.texts(), QStringList{});
        QCOMPARE(state.text.Text(), QStringLiteral("before"));
        if (saves) {
            ScriptedMessageBox saving;
            ListTools::SaveFormState(state.form, m_dir->path(), saving);
            QCOMPARE(saving.texts(),
                     QStringList{"Error in SaveFormState. Path/File access error, Number=75"});
        }
        QCOMPARE(typeAt(statePath()), type);
        QCOMPARE(entries(m_dir->path()), before);
    }

    // A save that runs out of room leaves the previous file as it was and no stray file.
    void fullDisk_data() {
        QTest::addColumn<bool>("formState");
        QTest::addColumn<QList<MessageBox::Answer>>("answers");
        QTest::newRow("SaveList") << false << QList<MessageBox::Answer>{};
        QTest::newRow("SaveFormState, Ignore") << true << QList{MessageBox::Ignore};
        QTest::newRow("SaveFormState, Abort") << true << QList{MessageBox::Abort};
        QTest::newRow("SaveFormState, Retry, then Abort")
            << true << QList{MessageBox::Retry, MessageBox::Abort};
    }
    void fullDisk() {
        QFETCH(bool, formState);
        QFETCH(QList<MessageBox::Answer>, answers);
        const QByteArray old("old\r\n");
        const QString target = formState ? statePath() : path("list.lst");
        writeBytes(target, old);
        StateForm state;
        for (int i = 0; i < 1000; ++i)
            state.list.AddItem(QStringLiteral("a longer item %1").arg(i));
        ScriptedMessageBox messages(answers, MessageBox::Abort);
        {
            FileSizeLimit limit(4096);
            QVERIFY(limit.isSet());
            if (formState)
                ListTools::SaveFormState(state.form, m_dir->path(), messages);
            else
                ListTools::SaveList(target, state.list);
        }
        QCOMPARE(readBytes(target), old);
        QCOMPARE(entries(m_dir->path()), QStringList{QFileInfo(target).fileName()});
        QCOMPARE(messages.texts(),
                 QStringList(answers.size(),
                             QStringLiteral("Error in SaveFormState. Disk full, Number=61")));
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_BadInput)
#include "tst_badinput.moc"
