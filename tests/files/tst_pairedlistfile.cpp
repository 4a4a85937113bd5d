/*
 * Writes small files of pairs into a temporary folder, loads them into two in-memory lists and
 * compares the items of both. Qt Test runs a slot once for each row of its _data slot, with init
 * before each run, so no file carries over from row to row. The rows pin down how a field is
 * split, what a save followed by a load gives back, and where a load ends when a list is full.
 * Loading adds to what the lists hold, so expected items depend on what was there before.
 */
#include "filehelpers.h"
#include "memorylistbox.h"
#include "pairedlistfile.h"
#include "textcodec.h"

#include <QDir>
#include <QTemporaryDir>

namespace quorvane::test {

class tst_PairedListFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fieldGivesPair_data();
    void fieldGivesPair();
    void saveAndLoadBack_data();
    void saveAndLoadBack();
    void loadAddsAfterExistingPairs();
    void hiddenFileLoadsNothing();
    void fullListSkipsTheWholePair_data();
    void fullListSkipsTheWholePair();
    void loadStopsWhereEitherListFills_data();
    void loadStopsWhereEitherListFills();

private:
    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_PairedListFile::init() {
    // Assigning the new folder destroys the one from the previous run, and QTemporaryDir deletes
    // its files with it.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_PairedListFile::fieldGivesPair_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("right");

    const QStringList none;
    QTest::newRow("colon") << "red:blue" << QStringList{"red"} << QStringList{"blue"};
    QTest::newRow("blanks trimmed")
        << "  red :  blue  " << QStringList{"red"} << QStringList{"blue"};
    QTest::newRow("hyphen") << "red-blue" << QStringList{"red"} << QStringList{"blue"};
    QTest::newRow("equals sign") << "red=blue" << QStringList{"red"} << QStringList{"blue"};
    QTest::newRow("middle dot") << "red\u00B7blue" << QStringList{"red"} << QStringList{"blue"};
    // A colon wins wherever it stands: the hyphen comes first here, yet the halves are red-green
    // and blue.
    QTest::newRow("colon before hyphen")
        << "red-green:blue" << QStringList{"red-green"} << QStringList{"blue"};
    QTest::newRow("hyphen before equals sign")
        << "red=green-blue" << QStringList{"red=green"} << QStringList{"blue"};
    QTest::newRow("first colon splits")
        << "red:green:blue" << QStringList{"red"} << QStringList{"green:blue"};
    // The bracketed rows agree with an inner text that starts after the first ]-[ and is as long
    // as the whole field less 6. This field has 14 characters, so 8 are taken from position 3:
    // red=blue.
    QTest::newRow("bracketed both ends")
        << "]-[red=blue]-[" << QStringList{"red"} << QStringList{"blue"};
    QTest::newRow("bracketed pair")
        << "[x]-[red=blue]" << QStringList{"red"} << QStringList{"blue"};
    // One more character in front makes the field 15 long, so the inner text has 9 characters and
    // takes the closing bracket along.
    QTest::newRow("bracketed, inner text cut by length")
        << "[xy]-[red=blue]" << QStringList{"red"} << QStringList{"blue]"};
    QTest::newRow("brackets without equals sign fall to hyphen")
        << "red]-[blue" << QStringList{"red]"} << QStringList{"[blue"};
    QTest::newRow("bracketed, empty inner text") << "red=]-[" << none << none;
    // A bracketed field whose inner text fails is dropped: the inner text is blue, and the hyphen,
    // which would give red=x] and [blue, is not tried.
    QTest::newRow("bracketed, inner text without equals sign") << "red=x]-[blue" << none << none;
    // At 5 characters, the length less 6 would be negative; the whole field is split at its equals
    // sign instead.
    QTest::newRow("bracketed, short field is its own inner text")
        << "a=]-[" << QStringList{"a"} << QStringList{"]-["};
    QTest::newRow("empty right half") << "red:" << none << none;
    // The colon is chosen first and leaves an empty left half, which drops the field; the hyphen
    // would have given :red and blue.
    QTest::newRow("empty left half, later rows not tried") << ":red-blue" << none << none;
    QTest::newRow("no notation") << "red blue" << none << none;
    QTest::newRow("empty field") << "" << none << none;
    // Halves are trimmed before they are checked, so one made only of blanks counts as empty.
    QTest::newRow("only blanks around separator") << "  :  " << none << none;
    QTest::newRow("tabs are not trimmed")
        << "\tred:blue\t" << QStringList{"\tred"} << QStringList{"blue\t"};
    QTest::newRow("two fields on a line")
        << "red:blue,green:grey" << QStringList{"red", "green"} << QStringList{"blue", "grey"};
    QTest::newRow("fields before one that adds nothing")
        << "a:1,red=x]-[blue,b:2" << QStringList{"a", "b"} << QStringList{"1", "2"};
}

// Each line is written as an old file would hold it, Windows-1252.
void tst_PairedListFile::fieldGivesPair() {
    QFETCH(QString, line);
    QFETCH(QStringList, left);
    QFETCH(QStringList, right);
    // In Windows-1252 the middle dot is the single byte B7, which is not valid UTF-8 by itself, so
    // that row also needs the load to cope with a file that is not UTF-8.
    writeBytes(path("pairs.txt"),
               TextCodec::encode(line + QLatin1String("\r\n"), TextCodec::Encoding::Windows1252));
    MemoryListBox list3(QStringLiteral("List3"));
    MemoryListBox list4(QStringLiteral("List4"));
    ListTools::LoadTwoLists(list3, list4, path("pairs.txt"));
    QCOMPARE(itemsOf(list3), left);
    QCOMPARE(itemsOf(list4), right);
}

// The format has no escaping, so a load can give back something else than was saved. The bytes
// column fixes the file, the last two columns what a load makes of it.
void tst_PairedListFile::saveAndLoadBack_data() {
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QStringList>("right");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("loadedLeft");
    QTest::addColumn<QStringList>("loadedRight");

    QTest::newRow("equal lengths")
        << QStringList{"a", "b"} << QStringList{"1", "2"} << QByteArray("a:1\r\nb:2\r\n")
        << QStringList{"a", "b"} << QStringList{"1", "2"};
    // The left list sets the number of lines. Items without a partner are written with an empty
    // right half, and the load then drops them.
    QTest::newRow("shorter right list")
        << QStringList{"a", "b", "c"} << QStringList{"1"} << QByteArray("a:1\r\nb:\r\nc:\r\n")
        << QStringList{"a"} << QStringList{"1"};
    QTest::newRow("longer right list")
        << QStringList{"x"} << QStringList{"1", "2", "3"} << QByteArray("x:1\r\n")
        << QStringList{"x"} << QStringList{"1"};
    QTest::newRow("empty left list")
        << QStringList{} << QStringList{"1"} << QByteArray() << QStringList{} << QStringList{};
    QTest::newRow("colon in left item")
        << QStringList{"a:b"} << QStringList{"c"} << QByteArray("a:b:c\r\n") << QStringList{"a"}
        << QStringList{"b:c"};
    // The comma ends a field on loading: a has no separator and is dropped, and b:c gives the
    // pair.
    QTest::newRow("comma in left item")
        << QStringList{"a,b"} << QStringList{"c"} << QByteArray("a,b:c\r\n") << QStringList{"b"}
        << QStringList{"c"};
    QTest::newRow("empty item drops the pair")
        << QStringList{"", "k"} << QStringList{"x", "v"} << QByteArray(":x\r\nk:v\r\n")
        << QStringList{"k"} << QStringList{"v"};
    QTest::newRow("blanks at item ends are trimmed")
        << QStringList{" a "} << QStringList{" b "} << QByteArray(" a : b \r\n") << QStringList{"a"}
        << QStringList{"b"};
    // The colon is tried before the middle dot, so an item that is itself a middle dot survives.
    // The file is UTF-8 without a byte order mark.
    QTest::newRow("middle dot and UTF-8")
        << QStringList{"\u00B7", "\u65E5"} << QStringList{"1", "2"}
        << QByteArray("\xC2\xB7:1\r\n\xE6\x97\xA5:2\r\n") << QStringList{"\u00B7", "\u65E5"}
        << QStringList{"1", "2"};
}

void tst_PairedListFile::saveAndLoadBack() {
    QFETCH(QStringList, left);
    QFETCH(QStringList, right);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, loadedLeft);
    QFETCH(QStringList, loadedRight);
    MemoryListBox list3(QStringLiteral("List3"));
    MemoryListBox list4(QStringLiteral("List4"));
    fill(list3, left);
    fill(list4, right);
    ListTools::SaveTwoLists(list3, list4, path("pairs.txt"));
    // Checked before the load, so that a wrong file cannot be hidden by a load that happens to
    // make up for it.
    QCOMPARE(readBytes(path("pairs.txt")), bytes);

    MemoryListBox back3(QStringLiteral("List3"));
    MemoryListBox back4(QStringLiteral("List4"));
    ListTools::LoadTwoLists(back3, back4, path("pairs.txt"));
    QCOMPARE(itemsOf(back3), loadedLeft);
    QCOMPARE(itemsOf(back4), loadedRight);
}

// Two loads of one file add the pair twice. The right list is not padded to match the extra left
// item, so the first a is at row 1 and its 1 at row 0.
void tst_PairedListFile::loadAddsAfterExistingPairs() {
    writeBytes(path("pairs.txt"), "a:1\r\n");
    MemoryListBox list3(QStringLiteral("List3"));
    MemoryListBox list4(QStringLiteral("List4"));
    list3.AddItem("old");
    ListTools::LoadTwoLists(list3, list4, path("pairs.txt"));
    ListTools::LoadTwoLists(list3, list4, path("pairs.txt"));
    QCOMPARE(itemsOf(list3), (QStringList{"old", "a", "a"}));
    QCOMPARE(itemsOf(list4), (QStringList{"1", "1"}));
}

void tst_PairedListFile::hiddenFileLoadsNothing() {
    writeBytes(path(".pairs.txt"), "a:1\r\n");
    MemoryListBox list3(QStringLiteral("List3"));
    MemoryListBox list4(QStringLiteral("List4"));
    ListTools::LoadTwoLists(list3, list4, path(".pairs.txt"));
    QCOMPARE(list3.ListCount(), 0);
    QCOMPARE(list4.ListCount(), 0);
}

// Each add is its own step: a refused left item does not stop the right one or later pairs.
void tst_PairedListFile::fullListSkipsTheWholePair_data() {
    QTest::addColumn<bool>("leftFull");
    QTest::newRow("left list full") << true;
    QTest::newRow("right list full") << false;
}

// A pair goes in whole or not at all: the list with room for both pairs must still end with 0
// items when the other is at MaxCount.
void tst_PairedListFile::fullListSkipsTheWholePair() {
    QFETCH(bool, leftFull);
    writeBytes(path("pairs.txt"), "a:1\r\nb:2\r\n");
    MemoryListBox list3(QStringLiteral("List3"));
    MemoryListBox list4(QStringLiteral("List4"));
    QStringList many;
    for (int i = 0; i < ListBox::MaxCount; ++i)
        many << QString::number(i);
    fill(leftFull ? list3 : list4, many);
    ListTools::LoadTwoLists(list3, list4, path("pairs.txt"));
    QCOMPARE(int((leftFull ? list3 : list4).ListCount()), ListBox::MaxCount);
    QCOMPARE(int((leftFull ? list4 : list3).ListCount()), 0);
}

// A load of more pairs than the lists have room for takes pairs in file order until either
// list is full, the two in step, however many pairs came before in the same load.
void tst_PairedListFile::loadStopsWhereEitherListFills_data() {
    // Room is the number of free places. It must not exceed MaxCount, or the list starts empty
    // with less room than the row says.
    QTest::addColumn<int>("leftRoom");
    QTest::addColumn<int>("rightRoom");
    QTest::newRow("left fills first, after many pairs") << 5000 << 9000;
    // Only 7 pairs fit, so 9993 are reported as not loaded although the left list has places to
    // spare.
    QTest::newRow("right fills first") << 9000 << 7;
    QTest::newRow("both fill at once") << 4096 << 4096;
    QTest::newRow("room for every pair") << 12000 << 12000;
}

void tst_PairedListFile::loadStopsWhereEitherListFills() {
    QFETCH(int, leftRoom);
    QFETCH(int, rightRoom);
    const int pairs = 10000;
    QByteArray bytes;
    for (int i = 0; i < pairs; ++i) {
        // Fields that give no pair take no room.
        if (i % 1000 == 0)
            bytes += "no pair here\r\n";
        bytes += "l" + QByteArray::number(i) + ":r" + QByteArray::number(i) + "\r\n";
    }
    writeBytes(path("pairs.txt"), bytes);
    MemoryListBox list3(QStringLiteral("List3"));
    MemoryListBox list4(QStringLiteral("List4"));
    QStringList left;
    QStringList right;
    for (int i = 0; i < ListBox::MaxCount - leftRoom; ++i)
        left << "old" + QString::number(i);
    for (int i = 0; i < ListBox::MaxCount - rightRoom; ++i)
        right << "old" + QString::number(i);
    fill(list3, left);
    fill(list4, right);
    const LoadOutcome outcome = ListTools::LoadTwoLists(list3, list4, path("pairs.txt"));
    // The smallest of the three numbers decides: rooms of 5000 and 9000 with 10000 pairs load
    // 5000.
    const int loaded = std::min({leftRoom, rightRoom, pairs});
    for (int i = 0; i < loaded; ++i) {
        left << "l" + QString::number(i);
        right << "r" + QString::number(i);
    }
    QCOMPARE(itemsOf(list3), left);
    QCOMPARE(itemsOf(list4), right);
    // The flag tells of pairs left over: with room for 12000 all 10000 load and it stays false.
    QCOMPARE(outcome.listFull, loaded < pairs);
    // Only pairs are counted here; the ten lines without a pair must not raise the number.
    QCOMPARE(outcome.notLoaded, pairs - loaded);
}

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_PairedListFile)
#include "tst_pairedlistfile.moc"
