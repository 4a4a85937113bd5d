#include "statefolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace quorvane::test {

class tst_StateFolder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void choosesFolder_data();
    void choosesFolder();
    void fallbackIsCreatedAndThenUsed();
    void ensureFolder_data();
    void ensureFolder();

private:
    QString scratch(const QString& name) const { return m_scratch.filePath(name); }
    static QString dataLocation() {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }

    QTemporaryDir m_scratch;
};

void tst_StateFolder::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_scratch.isValid());
    QVERIFY(QDir(m_scratch.path()).mkdir("writable"));
    QVERIFY(QDir(m_scratch.path()).mkdir("readonly"));
    QVERIFY(QFile::setPermissions(scratch("readonly"), QFile::ReadOwner | QFile::ExeOwner |
                                                           QFile::ReadGroup | QFile::ExeGroup |
                                                           QFile::ReadOther | QFile::ExeOther));
    QFile file(scratch("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void tst_StateFolder::init() {
    // Test mode keeps this under ~/.qttest, away from the user's own data; start each case
    // without it so that nothing depends on an earlier run.
    const QString location = dataLocation();
    QVERIFY(location.contains("/.qttest/"));
    QDir(location).removeRecursively();
}

void tst_StateFolder::cleanupTestCase() {
    QFile::setPermissions(scratch("readonly"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(dataLocation()).removeRecursively();
}

void tst_StateFolder::choosesFolder_data() {
    QTest::addColumn<QString>("programDirectory");
    QTest::addColumn<bool>("usesProgramDirectory");
    QTest::addColumn<bool>("needsNonRoot");

    QTest::newRow("writable folder") << scratch("writable") << true << false;
    QTest::newRow("missing folder") << scratch("missing") << false << false;
    QTest::newRow("inside a missing folder") << scratch("missing/deeper") << false << false;
    QTest::newRow("a file, not a folder") << scratch("file") << false << false;
    QTest::newRow("empty path") << QString() << false << false;
    // Root may write into a folder whatever its mode bits say.
    QTest::newRow("folder without write permission") << scratch("readonly") << false << true;
    // The kernel refuses writes here even to root, so this row also runs as root.
    QTest::newRow("folder nobody may write (/proc/self)")
        << QStringLiteral("/proc/self") << false << false;
    // Here access() tells root yes, yet no file can be made.
    QTest::newRow("folder that takes no new file (/proc)")
        << QStringLiteral("/proc") << false << false;
}

void tst_StateFolder::choosesFolder() {
    QFETCH(QString, programDirectory);
    QFETCH(bool, usesProgramDirectory);
    QFETCH(bool, needsNonRoot);

    if (needsNonRoot && ::geteuid() == 0)
        QSKIP("root may write into any folder");
    const QString expected = usesProgramDirectory ? programDirectory : dataLocation();
    QVERIFY(!expected.isEmpty());
    QCOMPARE(stateFolder(programDirectory), expected);
}

void tst_StateFolder::fallbackIsCreatedAndThenUsed() {
    // The fallback need not exist yet: the caller creates it before its first save, and the
    // state must then land in it.
    const QString fallback = stateFolder(scratch("missing"));
    QCOMPARE(fallback, dataLocation());
    QVERIFY(!QFileInfo::exists(fallback));
    QVERIFY(quorvane::ensureFolder(fallback));
    QFile state(QDir(fallback).filePath("frmmain.set"));
    QVERIFY(state.open(QIODevice::WriteOnly));
    QCOMPARE(stateFolder(fallback), fallback);
}

void tst_StateFolder::ensureFolder_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("succeeds");

    QTest::newRow("existing folder") << scratch("writable") << true;
    QTest::newRow("missing with missing parents") << scratch("new/a/b") << true;
    QTest::newRow("a file is in the way") << scratch("file") << false;
    QTest::newRow("below a file") << scratch("file/sub") << false;
    QTest::newRow("empty path") << QString() << false;
}

void tst_StateFolder::ensureFolder() {
    QFETCH(QString, folder);
    QFETCH(bool, succeeds);

    QCOMPARE(quorvane::ensureFolder(folder), succeeds);
    if (succeeds)
        QVERIFY(QFileInfo(folder).isDir());
    // A file in the way is left as it was.
    QVERIFY(QFileInfo(scratch("file")).isFile());
}

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_StateFolder)
#include "tst_statefolder.moc"
