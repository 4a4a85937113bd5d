/*
 * Checks that lists written to disk and read back keep their items, bytes and order, and that bad
 * paths or failed writes leave lists and files as they were. Tests fill in-memory list boxes, pass
 * them to the ListTools functions, then compare the raw file bytes, the loaded items or a snapshot
 * of the whole folder. They work in a temporary folder that is replaced before each data row, so
 * no row sees files of another. Process-wide state that a test changes, such as the current
 * folder, the file size limit or a signal handler, has to be put back for the tests that follow.
 */
#include "fileexists.h"
#include "filehelpers.h"
#include "listfile.h"
#include "memoryform.h"
#include "noyield.h"
#include "pairedlistfile.h"
#include "textfile.h"

#include <csignal>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::test {

class tst_ListFile : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function and again for every data row, but after the
    // row's _data function. A _data function therefore cannot build paths in the folder its rows
    // will use.
    void init();

    void encodingRoundTrip_data();
    void encodingRoundTrip();
    void readsOldWindows1252Files_data();
    void readsOldWindows1252Files();
    void asciiFileSavesByteIdentical();
    void savedItemsReadBack_data();
    void savedItemsReadBack();
    void saveReplacesFile();
    void saveListIgnoresEmptyPath();
    void loadAddsAfterExistingItems();
    void loadListRemovesSuffix();
    void loadFromPathYieldsBeforeEachAdd();
    void yieldThatClearsListDoesNotStopLoad();
    void fullListSkipsItems();
    void manyLinesLoad();
    void failingPathsChangeNothing_data();
    void failingPathsChangeNothing();
    void failedWriteKeepsOldFile();

private:
    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    // Owns the folder on disk: assigning a new one deletes the previous folder with all its
    // contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    MemoryForm m_form{QStringLiteral("frmmain")};
};

void tst_ListFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Text that fits Windows-1252 is expected as one byte per character. A single character outside it
// turns the whole file into UTF-8, so the é beside the Japanese item takes two bytes, C3 A9.
void tst_ListFile::encodingRoundTrip_data() {
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ASCII") << QStringList{"test", "a b"} << QByteArray("test\r\na b\r\n");
    // The byte literal is split because b is a hex digit: written in one piece, the escape would
    // run on into "blue".
    QTest::newRow("middle dot is one byte") << QStringList{"red\u00B7blue"}
                                            << QByteArray("red\xB7"
                                                          "blue\r\n");
    QTest::newRow("euro sign is one byte") << QStringList{"\u20AC 5"} << QByteArray("\x80 5\r\n");
    QTest::newRow("Japanese makes the file UTF-8")
        << QStringList{"caf\u00E9", "\u65E5\u672C"}
        << QByteArray("caf\xC3\xA9\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\n");
    QTest::newRow("emoji") << QStringList{"\U0001F600"} << QByteArray("\xF0\x9F\x98\x80\r\n");
    // In Windows-1252 these two characters would be the bytes C3 A9, which read back as a UTF-8 é.
    // The file must be UTF-8 although every character fits in one byte, hence the four bytes
    // expected.
    QTest::newRow("text whose bytes look like UTF-8")
        << QStringList{"\u00C3\u00A9"} << QByteArray("\xC3\x83\xC2\xA9\r\n");
}

// What is saved reads back as it was, and the file holds the expected bytes.
void tst_ListFile::encodingRoundTrip() {
    QFETCH(QStringList, items);
    QFETCH(QByteArray, bytes);
    MemoryListBox list(QStringLiteral("List2"));
    fill(list, items);
    ListTools::SaveListToPath(path("out.lst"), list);
    // Checking the bytes before loading keeps a writer and a reader that err in the same way from
    // passing together.
    QCOMPARE(readBytes(path("out.lst")), bytes);

    MemoryListBox back(QStringLiteral("List2"));
    NoYield yield;
    ListTools::LoadListFromPath(path("out.lst"), back, yield);
    QCOMPARE(itemsOf(back), items);
}

// None of these byte sequences is valid UTF-8: E9 lacks its continuation bytes, and 80 and B7
// cannot start a character. That is what makes the loader fall back to Windows-1252.
void tst_ListFile::readsOldWindows1252Files_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("accented letter") << QByteArray("caf\xE9\r\n") << QStringList{"caf\u00E9"};
    // These bytes tell Windows-1252 from Latin-1, where 80, 93 and 94 are control characters
    // instead of the euro sign and curly quotes.
    QTest::newRow("bytes 0x80 to 0x9F")
        << QByteArray("\x80\x93q\x94\r\n") << QStringList{"\u20AC\u201Cq\u201D"};
    QTest::newRow("middle dot") << QByteArray("a\xB7"
                                              "b\r\n")
                                << QStringList{"a\u00B7b"};
}

void tst_ListFile::readsOldWindows1252Files() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, items);
    writeBytes(path("old.lst"), bytes);
    MemoryListBox list(QStringLiteral("List2"));
    NoYield yield;
    ListTools::LoadListFromPath(path("old.lst"), list, yield);
    QCOMPARE(itemsOf(list), items);
}

// The blank line has to survive as an empty item. The text has no commas, quotes or leading
// blanks, which loading would change.
void tst_ListFile::asciiFileSavesByteIdentical() {
    const QByteArray bytes("alpha\r\nbeta gamma\r\n\r\ndelta\r\n");
    writeBytes(path("in.lst"), bytes);
    MemoryListBox list(QStringLiteral("List2"));
    NoYield yield;
    ListTools::LoadListFromPath(path("in.lst"), list, yield);
    ListTools::SaveList(path("out.lst"), list);
    QCOMPARE(readBytes(path("out.lst")), bytes);
}

// Saving writes items as they are, without quoting, so the differences arise on loading: "one,two"
// is stored as one line and comes back as two fields.
void tst_ListFile::savedItemsReadBack_data() {
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QStringList>("loaded");

    QTest::newRow("plain items") << QStringList{"test", "test2", "test3"}
                                 << QStringList{"test", "test2", "test3"};
    QTest::newRow("comma splits an item") << QStringList{"one,two"} << QStringList{"one", "two"};
    QTest::newRow("blanks in front are lost") << QStringList{"  x"} << QStringList{"x"};
    QTest::newRow("enclosing quotes are lost") << QStringList{"\"q\""} << QStringList{"q"};
    QTest::newRow("empty items stay") << QStringList{"", "a", ""} << QStringList{"", "a", ""};
    QTest::newRow("empty list") << QStringList{} << QStringList{};
}

void tst_ListFile::savedItemsReadBack() {
    QFETCH(QStringList, saved);
    QFETCH(QStringList, loaded);
    MemoryListBox list(QStringLiteral("List2"));
    fill(list, saved);
    ListTools::SaveList(path("out.lst"), list);
    // The empty list needs its own case: joining nothing and adding a line end would expect one
    // blank line, which is what a list with one empty item gives.
    QCOMPARE(readBytes(path("out.lst")),
             saved.isEmpty() ? QByteArray() : (saved.join("\r\n") + "\r\n").toUtf8());

    MemoryListBox back(QStringLiteral("List2"));
    NoYield yield;
    ListTools::LoadList(path("out.lst"), back, yield);
    QCOMPARE(itemsOf(back), loaded);
}

void tst_ListFile::saveReplacesFile() {
    writeBytes(path("out.lst"), "old\r\nlonger old content\r\n");
    MemoryListBox list(QStringLiteral("List2"));
    // Saving an empty list must empty the file, not skip the write and leave the old lines.
    ListTools::SaveListToPath(path("out.lst"), list);
    QCOMPARE(readBytes(path("out.lst")), QByteArray());
    list.AddItem("new");
    ListTools::SaveListToPath(path("out.lst"), list);
    QCOMPARE(readBytes(path("out.lst")), QByteArray("new\r\n"));
    // Hidden files are listed too, so a temporary file left beside the target would fail the test.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.lst"});
}

void tst_ListFile::saveListIgnoresEmptyPath() {
    const QString cwd = QDir::currentPath();
    // With the fixture folder as current folder, a file wrongly created under a relative name
    // would land where the last check looks.
    QVERIFY(QDir::setCurrent(m_dir->path()));
    MemoryListBox list(QStringLiteral("List2"));
    list.AddItem("x");
    ListTools::SaveList(QString(), list);
    ListTools::SaveListToPath(QString(), list);
    // Restored before the final check, because a failing QVERIFY returns at once and would leave
    // the process in a folder that the next init deletes.
    QVERIFY(QDir::setCurrent(cwd));
    QVERIFY(QDir(m_dir->path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void tst_ListFile::loadAddsAfterExistingItems() {
    writeBytes(path("in.lst"), "b\r\na\r\n");
    MemoryListBox list(QStringLiteral("List2"));
    list.AddItem("z");
    NoYield yield;
    ListTools::LoadListFromPath(path("in.lst"), list, yield);
    ListTools::LoadList(path("in.lst"), list, yield);
    QCOMPARE(itemsOf(list), (QStringList{"z", "b", "a", "b", "a"}));

    // The leading true makes this list sort itself, so b and a from the file land before the c
    // already there instead of after it.
    MemoryListBox sorted(QStringLiteral("List2"), {true, ListBox::MultiSelectMode::None, 0, 0});
    sorted.AddItem("c");
    ListTools::LoadListFromPath(path("in.lst"), sorted, yield);
    QCOMPARE(itemsOf(sorted), (QStringList{"a", "b", "c"}));
}

// LoadList strips the domain in any letter case and wherever it occurs in a field: the second
// field loses it twice and keeps the X between. With one removal in the first field that makes
// three yields. LoadListFromPath leaves the same text alone.
void tst_ListFile::loadListRemovesSuffix() {
    writeBytes(path("in.lst"), "ann@MailBox.Example,bob@mailbox.exampleX@MAILBOX.EXAMPLE\r\n"
                               "carl@other.example\r\n");
    MemoryListBox list(QStringLiteral("List2"));
    ScriptedYield yield;
    ListTools::LoadList(path("in.lst"), list, yield);
    QCOMPARE(itemsOf(list), (QStringList{"ann", "bobX", "carl@other.example"}));
    QCOMPARE(yield.calls, 3); // once per removal, never per field

    MemoryListBox unchanged(QStringLiteral("List2"));
    ListTools::LoadListFromPath(path("in.lst"), unchanged, yield);
    QCOMPARE(itemsOf(unchanged),
             (QStringList{"ann@MailBox.Example", "bob@mailbox.exampleX@MAILBOX.EXAMPLE",
                          "carl@other.example"}));
}

// Counts of 0, 1 and 2 show that the yield comes before its item is added. The last line has no
// line end and must still load.
void tst_ListFile::loadFromPathYieldsBeforeEachAdd() {
    writeBytes(path("in.lst"), "a,b\r\nc");
    MemoryListBox list(QStringLiteral("List2"));
    QList<int> countsSeen;
    ScriptedYield yield;
    yield.action = [&](int) {
        countsSeen << list.ListCount();
    };
    ListTools::LoadListFromPath(path("in.lst"), list, yield);
    QCOMPARE(countsSeen, (QList<int>{0, 1, 2}));
    QCOMPARE(itemsOf(list), (QStringList{"a", "b", "c"}));
}

// The third yield comes before c is added, when the list holds "before", a and b. Clearing it
// there leaves only c and d, so a load must not rely on list positions or counts taken before a
// yield.
void tst_ListFile::yieldThatClearsListDoesNotStopLoad() {
    writeBytes(path("in.lst"), "a\r\nb\r\nc\r\nd\r\n");
    MemoryListBox list(QStringLiteral("List2"));
    list.AddItem("before");
    ScriptedYield yield;
    yield.action = [&](int call) {
        if (call == 3)
            list.Clear();
    };
    ListTools::LoadListFromPath(path("in.lst"), list, yield);
    QCOMPARE(itemsOf(list), (QStringList{"c", "d"}));
}

// A full list refuses the rest quietly; nothing escapes the load.
void tst_ListFile::fullListSkipsItems() {
    writeBytes(path("in.lst"), "first\r\nsecond@mailbox.example\r\nthird\r\n");
    MemoryListBox list(QStringLiteral("List2"));
    QStringList many;
    // Leaves room for exactly one item, so "first" takes the last position and the next line meets
    // a full list.
    for (int i = 0; i < ListBox::MaxCount - 1; ++i)
        many << QString::number(i);
    fill(list, many);
    NoYield yield;
    ListTools::LoadListFromPath(path("in.lst"), list, yield);
    QCOMPARE(list.ListCount(), ListBox::MaxCount);
    QCOMPARE(list.List(ListBox::MaxCount - 1), QStringLiteral("first"));
    ListTools::LoadList(path("in.lst"), list, yield);
    QCOMPARE(list.ListCount(), ListBox::MaxCount);
}

// Fills a list exactly to its limit. The numbered items are all different, so a lost, repeated or
// misplaced line shows in the comparison.
void tst_ListFile::manyLinesLoad() {
    MemoryListBox list(QStringLiteral("List2"));
    QStringList many;
    for (int i = 0; i < ListBox::MaxCount; ++i)
        many << QStringLiteral("item %1").arg(i);
    fill(list, many);
    ListTools::SaveList(path("big.lst"), list);
    MemoryListBox back(QStringLiteral("List2"));
    ScriptedYield yield;
    ListTools::LoadListFromPath(path("big.lst"), back, yield);
    QCOMPARE(yield.calls, ListBox::MaxCount);
    QCOMPARE(itemsOf(back), many);
}

namespace {

// Every entry below root with its type, permissions and, for regular files, bytes.
QStringList snapshot(const QString& root) {
    QStringList entries;
    // System is needed for the FIFO to be listed, since Qt counts FIFOs and device files as system
    // entries.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QFileInfo info = it.fileInfo();
        // Only regular files are read: opening a FIFO that has no writer would block the test.
        const QString state = info.isDir()                     ? QStringLiteral("folder")
                              : TextFile::isRegularFile(entry) ? readBytes(entry).toHex()
                                                               : QStringLiteral("special");
        entries << QStringLiteral("%1 %2 %3")
                       .arg(QDir(root).relativeFilePath(entry), state)
                       .arg(uint(info.permissions()), 0, 16);
    }
    // QDirIterator promises no order, so two snapshots of an unchanged folder could differ without
    // sorting.
    entries.sort();
    return entries;
}

// Rows name a kind of target rather than a path, since the folder the path belongs to does not
// exist yet when the rows are made.
enum class Target { Missing, Folder, MissingFolder, Empty, Fifo, DevZero, Wildcard };

} // namespace

// The saves column is false where an unchanged folder proves nothing or is not expected:
// missing.lst and *.lst are valid names that a save may create, and /dev/zero lies outside the
// snapshot.
void tst_ListFile::failingPathsChangeNothing_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("loads"); // loading from it must add nothing
    QTest::addColumn<bool>("saves"); // saving to it must change nothing

    // The read-only file and folder are in tst_badinput, which runs them as a user that
    // permissions bind.
    QTest::newRow("missing file") << int(Target::Missing) << true << false;
    QTest::newRow("folder") << int(Target::Folder) << true << true;
    QTest::newRow("missing folder") << int(Target::MissingFolder) << true << true;
    QTest::newRow("empty path") << int(Target::Empty) << true << true;
    QTest::newRow("FIFO") << int(Target::Fifo) << true << true;
    QTest::newRow("/dev/zero") << int(Target::DevZero) << true << false;
    QTest::newRow("wildcard pattern") << int(Target::Wildcard) << true << false;
}

// The fixture folder holds a.lst ("a:b") beside every target, so that a wildcard matches it
// and so that a stray file would show.
void tst_ListFile::failingPathsChangeNothing() {
    QFETCH(int, target);
    QFETCH(bool, loads);
    QFETCH(bool, saves);

    const QDir dir(m_dir->path());
    // The line is a valid pair, so a load that expanded the wildcard would add to the paired lists
    // as well as to the single one.
    writeBytes(path("a.lst"), "a:b\r\n");
    QString name;
    switch (Target(target)) {
    case Target::Missing:
        name = path("missing.lst");
        break;
    case Target::Folder:
        QVERIFY(dir.mkpath("folder.lst"));
        name = path("folder.lst");
        break;
    case Target::MissingFolder:
        name = path("nowhere/x.lst");
        break;
    case Target::Empty:
        break;
    case Target::Fifo:
        name = path("pipe.lst");
        // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
        // load that opens it that way would hang.
        QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        break;
    case Target::DevZero:
        // Reading from this device never reaches an end, so a load that reads until end of file
        // would not return.
        name = QStringLiteral("/dev/zero");
        break;
    case Target::Wildcard:
        name = path("*.lst");
        break;
    }

    // Relative names (the empty one) resolve inside the fixture folder.
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
    // Taken after the target is set up, so that the folder or FIFO made above belongs to the
    // expected state.
    const auto before = snapshot(m_dir->path());

    if (loads) {
        MemoryListBox list(QStringLiteral("List2"));
        MemoryListBox left(QStringLiteral("List3"));
        MemoryListBox right(QStringLiteral("List4"));
        // An item already present shows that a failed load does not clear the list either.
        list.AddItem("old");
        ScriptedYield yield;
        ListTools::LoadList(name, list, yield);
        ListTools::LoadListFromPath(name, list, yield);
        ListTools::LoadTwoLists(left, right, name);
        QCOMPARE(itemsOf(list), QStringList{"old"});
        QCOMPARE(left.ListCount(), 0);
        QCOMPARE(right.ListCount(), 0);
        QCOMPARE(yield.calls, 0);
    }
    if (saves) {
        MemoryListBox list(QStringLiteral("List2"));
        list.AddItem("new");
        ListTools::SaveList(name, list);
        ListTools::SaveListToPath(name, list);
        ListTools::SaveTwoLists(list, list, name);
    }

    const auto after = snapshot(m_dir->path());
    QVERIFY(QDir::setCurrent(cwd));
    QCOMPARE(after, before);
}

// A file size limit makes the write fail partway, as a full disk would.
void tst_ListFile::failedWriteKeepsOldFile() {
    const QByteArray old("old\r\n");
    writeBytes(path("list.lst"), old);
    writeBytes(path("pairs.txt"), old);
    MemoryListBox list(QStringLiteral("List2"));
    QStringList many;
    // Each line takes 14 characters, the number and a line end, about 18,900 bytes in all, well
    // past the 4,096 allowed below.
    for (int i = 0; i < 1000; ++i)
        many << QStringLiteral("a longer item %1").arg(i);
    fill(list, many);
    const auto before = snapshot(m_dir->path());

    rlimit saved{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process. When it is ignored, the write that crosses
    // the limit returns an error instead, which the save can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Copying the saved limits keeps the hard limit as it was. Only the soft limit drops, and a
    // process may raise that again without privileges.
    rlimit small = saved;
    small.rlim_cur = 4096;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Nothing is checked while the limit holds: a failing check would return early and leave it in
    // force for the rest of the run.
    ListTools::SaveListToPath(path("list.lst"), list);
    ListTools::SaveTwoLists(list, list, path("pairs.txt"));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The handler comes back only after the limit is lifted, so that no write in between can end
    // the process.
    std::signal(SIGXFSZ, previousHandler);

    // Equal snapshots mean both files keep their old bytes and permissions and no partly written
    // file stays behind.
    QCOMPARE(snapshot(m_dir->path()), before);
}

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_ListFile)
#include "tst_listfile.moc"
