/*
 * Checks which folder a program keeps its state in: its own directory, or the user's data location
 * once an installed layout is recognised. One scratch tree, built before the first case, supplies
 * the directories under test, and the rows of the data functions name paths inside it. Qt's test
 * mode redirects the data location, which is deleted before each case so that its absence can be
 * asserted. The XDG case leaves test mode briefly, because it needs the real rules applied to an
 * environment it sets itself.
 */
#include "rollbackjournal.h"
#include "statefolder.h"
#include "userfolders.h"

#include <pwd.h>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace quorvane::test {

// Qt Test calls initTestCase() once, init() before each test function and again before each data
// row, and cleanupTestCase() at the end. The scratch tree therefore persists across rows, while
// the data folder does not.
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
    void followsXdgRules_data();
    void followsXdgRules();

private:
    // Environment variables hold bytes, so paths are converted with the file name encoding before
    // they are put there.
    static QByteArray encoded(const QString& path) { return QFile::encodeName(path); }
    QString scratch(const QString& name) const { return m_scratch.filePath(name); }
    // Asked afresh on each call, since the answer depends on the test mode and the environment at
    // that moment.
    static QString dataLocation() {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }

    QTemporaryDir m_scratch;
};

void tst_StateFolder::initTestCase() {
    // Has to come before the first dataLocation() call, or init() would be looking at the real
    // data folder.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_scratch.isValid());
    QVERIFY(QDir(m_scratch.path()).mkdir("writable"));
    QVERIFY(QDir(m_scratch.path()).mkdir("readonly"));
    QVERIFY(QFile::setPermissions(scratch("readonly"), QFile::ReadOwner | QFile::ExeOwner |
                                                           QFile::ReadGroup | QFile::ExeGroup |
                                                           QFile::ReadOther | QFile::ExeOther));
    QFile file(scratch("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Two installed layouts under different prefixes, and one that lacks the desktop entry.
    for (const char* prefix : {"usr", "opt/quorvane", "bare"}) {
        QVERIFY(QDir(m_scratch.path()).mkpath(QStringLiteral("%1/bin").arg(prefix)));
        QVERIFY(QDir(m_scratch.path()).mkpath(QStringLiteral("%1/share/applications").arg(prefix)));
        if (QLatin1String(prefix) != QLatin1String("bare")) {
            QFile entry(scratch(
                QStringLiteral("%1/share/applications/org.quorvane.Quorvane.desktop").arg(prefix)));
            QVERIFY(entry.open(QIODevice::WriteOnly));
        }
    }
    // A directory with the desktop entry's name: it exists at the right path but is not a file, so
    // a bare existence check would wrongly take folder/bin for an installed program.
    QVERIFY(
        QDir(m_scratch.path()).mkpath("folder/share/applications/org.quorvane.Quorvane.desktop"));
    QVERIFY(QDir(m_scratch.path()).mkpath("folder/bin"));
}

void tst_StateFolder::init() {
    // Test mode keeps this under ~/.qttest, away from the user's own data; start each case
    // without it so that nothing depends on an earlier run.
    const QString location = dataLocation();
    // A failed QVERIFY returns from the function, so the recursive removal below is not reached
    // unless the path is in the test area.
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

    QTest::newRow("build folder") << scratch("writable") << true;
    // Not installed: the program's folder even where it cannot be written, so that a
    // writable frmmain.set there is still found and saved.
    QTest::newRow("folder without write permission") << scratch("readonly") << true;
    QTest::newRow("missing folder") << scratch("missing") << true;
    // The entry lies beside bin, at usr/share/applications, so usr/bin counts as installed. In the
    // last row the directory is usr itself, which has no such share folder next to it.
    QTest::newRow("installed under /usr") << scratch("usr/bin") << false;
    QTest::newRow("installed under another prefix") << scratch("opt/quorvane/bin") << false;
    QTest::newRow("bin without the installed desktop entry") << scratch("bare/bin") << true;
    QTest::newRow("a folder where the desktop entry would be") << scratch("folder/bin") << true;
    QTest::newRow("the prefix itself") << scratch("usr") << true;
}

void tst_StateFolder::choosesFolder() {
    QFETCH(QString, programDirectory);
    QFETCH(bool, usesProgramDirectory);

    // For the missing folder this list is empty, and it must still be empty afterwards.
    const QStringList before = QDir(programDirectory).entryList(QDir::AllEntries | QDir::Hidden);
    const QString expected = usesProgramDirectory ? programDirectory : dataLocation();
    QVERIFY(!expected.isEmpty());
    QCOMPARE(stateFolder(programDirectory), expected);
    QCOMPARE(isInstalledLocation(programDirectory), !usesProgramDirectory);
    // Deciding creates nothing, not even for a moment.
    QCOMPARE(QDir(programDirectory).entryList(QDir::AllEntries | QDir::Hidden), before);
    // Holds only because init() removed the folder before this row.
    QVERIFY(!QFileInfo::exists(dataLocation()));
}

void tst_StateFolder::fallbackIsCreatedAndThenUsed() {
    // The data folder need not exist yet: the caller creates it before its first save, and
    // the state must then land in it.
    const QString fallback = stateFolder(scratch("usr/bin"));
    QCOMPARE(fallback, dataLocation());
    QVERIFY(!QFileInfo::exists(fallback));
    // Qualified because the test slot of the same name hides the function inside this class.
    QVERIFY(quorvane::ensureFolder(fallback));
    QFile state(QDir(fallback).filePath("frmmain.set"));
    QVERIFY(state.open(QIODevice::WriteOnly));
    // The same answer is expected now that the folder exists and holds a state file.
    QCOMPARE(stateFolder(scratch("usr/bin")), fallback);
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

// The folders of an installed program by the XDG rules: a relative XDG_DATA_HOME or
// XDG_STATE_HOME is ignored, and without an absolute HOME the home is the password database's,
// never the root folder or the working folder.
void tst_StateFolder::followsXdgRules_data() {
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("xdg");
    QTest::addColumn<QString>("expectedHome");
    QTest::addColumn<bool>("fromXdg");
    const passwd* entry = ::getpwuid(::geteuid());
    // On failure this returns before the null entry is read, and no rows are added.
    QVERIFY(entry != nullptr);
    const QString database = QFile::decodeName(entry->pw_dir);
    const QString home = scratch("home");
    // The "/" is a marker, not a folder to use: followsXdgRules() replaces it with the scratch
    // path "xdg".
    QTest::newRow("HOME and absolute XDG folders")
        << encoded(home) << QByteArray("/") << home << true;
    QTest::newRow("relative XDG folders are ignored")
        << encoded(home) << QByteArray("relative/folder") << home << false;
    QTest::newRow("empty XDG folders are ignored")
        << encoded(home) << QByteArray("") << home << false;
    // A null QByteArray means the variable is unset, while QByteArray("") means it is set but
    // empty; the two are separate cases.
    QTest::newRow("HOME unset") << QByteArray() << QByteArray() << database << false;
    QTest::newRow("HOME empty") << QByteArray("") << QByteArray() << database << false;
    QTest::newRow("HOME relative") << QByteArray("home") << QByteArray() << database << false;
}

void tst_StateFolder::followsXdgRules() {
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, xdg);
    QFETCH(QString, expectedHome);
    QFETCH(bool, fromXdg);
    const QByteArray savedHome = qgetenv("HOME");
    const auto set = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("HOME", home);
    // Null and empty values pass through unchanged, "/" becomes the absolute scratch path, and a
    // relative value is used as written.
    const QByteArray xdgFolder = xdg.isEmpty() ? xdg : xdg == "/" ? encoded(scratch("xdg")) : xdg;
    set("XDG_DATA_HOME", xdg.isNull() ? QByteArray() : xdgFolder);
    set("XDG_STATE_HOME", xdg.isNull() ? QByteArray() : xdgFolder);
    // Test mode would redirect the data location to its own folder and hide the effect of the
    // variables. Both paths are only computed here, and nothing is created.
    QStandardPaths::setTestModeEnabled(false);
    const QString data = stateFolder(scratch("usr/bin"));
    const QString journals = RollbackJournal::folder();
    // Restored before any comparison, because a failing QCOMPARE returns at once. With test mode
    // still off, init() would fail its path check on the next row.
    QStandardPaths::setTestModeEnabled(true);
    set("HOME", savedHome);
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_STATE_HOME");

    // The data folder ends in the application's name, whereas the journal folder ends in a fixed
    // one, so the two expectations are built differently.
    const QString app = QLatin1Char('/') + QCoreApplication::applicationName();
    if (fromXdg) {
        QCOMPARE(data, scratch("xdg") + app);
        QCOMPARE(journals, scratch("xdg") + QStringLiteral("/Quorvane"));
    } else {
        QCOMPARE(data, expectedHome + QStringLiteral("/.local/share") + app);
        QCOMPARE(journals, expectedHome + QStringLiteral("/.local/state/Quorvane"));
    }
}

} // namespace quorvane::test

// Creates a QCoreApplication, enough for applicationName() and the paths, so no display is needed.
QTEST_GUILESS_MAIN(quorvane::test::tst_StateFolder)
#include "tst_statefolder.moc"
