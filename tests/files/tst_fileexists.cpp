/*
 * Asks ListTools::FileExists about plain paths and wildcard patterns inside a temporary folder of
 * files, links, FIFOs and subfolders. initTestCase builds the folder once before any row runs, and
 * the rows only ask about it, so they can share it in any order.
 */
#include "fileexists.h"
#include "filehelpers.h"

#include <QDir>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace quorvane::test {

class tst_FileExists : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fileExists_data();
    void fileExists();

private:
    QTemporaryDir m_dir;
};

// a.lst, b.txt, .hidden.lst, link.lst -> a.lst, dangling.lst -> nowhere, pipe.lst (FIFO),
// sub/c.lst, only/.x.lst, only/d.lst/ (a folder), fifos/p (FIFO).
void tst_FileExists::initTestCase() {
    QVERIFY(m_dir.isValid());
    const QDir dir(m_dir.path());
    writeBytes(dir.filePath("a.lst"), "a\r\n");
    writeBytes(dir.filePath("b.txt"), "b\r\n");
    writeBytes(dir.filePath(".hidden.lst"), "h\r\n");
    QVERIFY(QFile::link(dir.filePath("a.lst"), dir.filePath("link.lst")));
    // The target gone.lst is not created anywhere, so the link itself exists but leads to nothing.
    QVERIFY(QFile::link(dir.filePath("gone.lst"), dir.filePath("dangling.lst")));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.lst")).constData(), 0600), 0);
    QVERIFY(dir.mkpath("sub"));
    writeBytes(dir.filePath("sub/c.lst"), "c\r\n");
    QVERIFY(dir.mkpath("only/d.lst"));
    writeBytes(dir.filePath("only/.x.lst"), "x\r\n");
    QVERIFY(dir.mkpath("fifos"));
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("fifos/p")).constData(), 0600), 0);
}

void tst_FileExists::fileExists_data() {
    QTest::addColumn<QString>("path"); // inside the fixture folder; "" stands for the empty path
    QTest::addColumn<bool>("expected");

    QTest::newRow("empty path") << "" << false;
    QTest::newRow("ordinary file") << "a.lst" << true;
    QTest::newRow("missing file") << "missing.lst" << false;
    QTest::newRow("folder") << "sub" << false;
    QTest::newRow("folder with separator") << "sub/" << false;
    QTest::newRow("hidden file") << ".hidden.lst" << false;
    QTest::newRow("FIFO") << "pipe.lst" << false;
    QTest::newRow("link to a file") << "link.lst" << true;
    QTest::newRow("dangling link") << "dangling.lst" << false;
    // This row relies on a file system that tells upper from lower case.
    QTest::newRow("other case") << "A.LST" << false;
    QTest::newRow("star pattern") << "*.lst" << true;
    QTest::newRow("question mark pattern") << "?.txt" << true;
    QTest::newRow("question mark inside") << "a.l?t" << true;
    QTest::newRow("question mark needs one character") << "a.lst?" << false;
    QTest::newRow("pattern without match") << "*.doc" << false;
    QTest::newRow("pattern in a subfolder") << "sub/*.lst" << true;
    // Both names in this folder that end in .lst are unfit, one hidden and one a folder, so a true
    // answer would mean that one of them was counted.
    QTest::newRow("pattern skips hidden files and folders") << "only/*.lst" << false;
    QTest::newRow("pattern skips FIFOs") << "fifos/*" << false;
    // Expanding the folder part would find sub/c.lst and answer true.
    QTest::newRow("wildcard in the folder part is literal") << "s*/c.lst" << false;
    QTest::newRow("pattern in a missing folder") << "nowhere/*.lst" << false;
}

void tst_FileExists::fileExists() {
    QFETCH(QString, path);
    QFETCH(bool, expected);
    // Joining an empty name to the folder would ask about the folder itself, so the empty row
    // passes an empty string on as it is.
    const QString full = path.isEmpty() ? QString() : QDir(m_dir.path()).filePath(path);
    QCOMPARE(ListTools::FileExists(full), expected);
}

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_FileExists)
#include "tst_fileexists.moc"
