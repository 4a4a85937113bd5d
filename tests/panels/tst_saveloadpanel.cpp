#include "listfile.h"
#include "panelfixture.h"

#include <QDir>

namespace quorvane::test {

namespace {

const QStringList startItems{"test", "test2", "test3"};
const QString saveFilter = "list files (*.lst)|*.lst|all files or custom (*.*)|*.*";
const QString loadFilter = "list files (*.lst)|*.lst|all files or custom(*.*)|*.*";

// Runs the test with the working directory set to folder, and puts the old one back after.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const QString& folder)
        : m_old(QDir::currentPath()) {
        QDir::setCurrent(folder);
    }
    ~WorkingDirectory() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

} // namespace

// The handlers of "function set 2" on the window without a screen; what the Qt window adds
// (the view, Qt's event loop during a load) is tests/window/tst_panelsonscreen's.
class tst_SaveLoadPanel : public QObject {
    Q_OBJECT
private slots:
    void dialogRequests_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<FileDialog::Mode>("mode");
        QTest::newRow("save w/ com. dialog")
            << "Command4"
            << "[quorvane] Save" << saveFilter << FileDialog::Mode::Save;
        QTest::newRow("load w/ com. dialog")
            << "Command7"
            << "[Quorvane] Load" << loadFilter << FileDialog::Mode::Open;
    }
    // Also a cancel of either dialog: no file appears and List2 stays as it was.
    void dialogRequests() {
        QFETCH(QString, button);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(FileDialog::Mode, mode);
        PanelFixture f;
        f.press(button);
        QCOMPARE(f.dialogs.asked.size(), 1);
        const FileDialog::Request& asked = f.dialogs.asked.front();
        QCOMPARE(asked.title, title);
        QCOMPARE(asked.filter, filter);
        QCOMPARE(asked.mode, mode);
        QCOMPARE(asked.flags, FileDialog::HideReadOnly);
        QCOMPARE(asked.initDir, f.dir.path());
        QCOMPARE(itemsOf(f.list("List2")), startItems);
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{});
    }

    void saveClearLoadThroughTheDialog() {
        PanelFixture f;
        const QString path = f.dir.filePath("saved.lst");
        f.dialogs.script = {path, path};
        f.press("Command4");
        QCOMPARE(readBytes(path), QByteArray("test\r\ntest2\r\ntest3\r\n"));
        f.press("Command8");
        QCOMPARE(itemsOf(f.list("List2")), QStringList{});
        f.press("Command7");
        QCOMPARE(itemsOf(f.list("List2")), startItems);
    }

    void saveReplacesAChosenFileWithoutAsking() {
        PanelFixture f;
        const QString path = f.dir.filePath("old.lst");
        writeBytes(path, "old\r\nlonger than what replaces it\r\n");
        f.dialogs.script = {path};
        f.list("List2").RemoveItem(2);
        f.press("Command4");
        QCOMPARE(readBytes(path), QByteArray("test\r\ntest2\r\n"));
        QCOMPARE(f.messages.asked.size(), 0);
    }

    void loadsAddAfterWhatIsThere() {
        PanelFixture f;
        const QString path = f.dir.filePath("two.lst");
        writeBytes(path, "a,b\r\n");
        f.dialogs.script = {path, path};
        f.press("Command7");
        f.press("Command7");
        QCOMPARE(itemsOf(f.list("List2")), startItems + QStringList({"a", "b", "a", "b"}));
    }

    // The dialog load drops the mail suffix in any letter case and yields once per removal;
    // the typed-path load keeps every field as it is.
    void mailSuffix() {
        PanelFixture f;
        const QString path = f.dir.filePath("mail.lst");
        writeBytes(path, "ann@MailBox.Example,bo@mailbox.example@mailbox.example\r\n"
                         "cy\r\nd@mailbox.exampled\r\n");
        f.dialogs.script = {path};
        f.press("Command8");
        f.press("Command7");
        QCOMPARE(itemsOf(f.list("List2")), (QStringList{"ann", "bo", "cy", "dd"}));
        QCOMPARE(f.yield.calls, 4);

        f.press("Command8");
        f.text("Text2").setText(path);
        f.press("Command10");
        QCOMPARE(itemsOf(f.list("List2")),
                 (QStringList{"ann@MailBox.Example", "bo@mailbox.example@mailbox.example", "cy",
                              "d@mailbox.exampled"}));
    }

    void typedPathIsRelativeToTheWorkingDirectory() {
        PanelFixture f;
        QTemporaryDir cwd;
        WorkingDirectory inside(cwd.path());
        // The start text names a file "load" in a folder "file path to save".
        QCOMPARE(f.text("Text2").Text(), QString("file path to save/load"));
        f.press("Command9");
        QCOMPARE(QDir(cwd.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{});
        QCOMPARE(f.messages.asked.size(), 0);

        QVERIFY(QDir(cwd.path()).mkdir("file path to save"));
        f.press("Command9");
        QCOMPARE(readBytes(cwd.filePath("file path to save/load")),
                 QByteArray("test\r\ntest2\r\ntest3\r\n"));
        f.press("Command10");
        QCOMPARE(itemsOf(f.list("List2")), startItems + startItems);
        // Nothing went beside the program.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{});
    }

    void unusableTypedPaths_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("afterSave");
        QTest::newRow("empty") << "" << QStringList{};
        QTest::newRow("missing file: loads nothing, a save makes it")
            << "missing.lst" << QStringList{"missing.lst"};
        QTest::newRow("a folder") << "." << QStringList{};
        QTest::newRow("in a missing folder") << "nowhere/x.lst" << QStringList{};
    }
    void unusableTypedPaths() {
        QFETCH(QString, path);
        QFETCH(QStringList, afterSave);
        PanelFixture f;
        QTemporaryDir cwd;
        WorkingDirectory inside(cwd.path());
        f.text("Text2").setText(path);
        f.press("Command10");
        QCOMPARE(itemsOf(f.list("List2")), startItems);
        f.press("Command9");
        QCOMPARE(QDir(cwd.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), afterSave);
        QCOMPARE(f.text("Text2").Text(), path);
        QCOMPARE(f.messages.asked.size(), 0);
    }

    void clearOfAnEmptyList() {
        PanelFixture f;
        f.press("Command8");
        f.press("Command8");
        QCOMPARE(itemsOf(f.list("List2")), QStringList{});
    }

    // The load yields after reading each field, before adding it; "Clear" pressed at the
    // second yield empties the list, and the load goes on adding "b" onwards.
    void clearDuringATypedPathLoad() {
        PanelFixture f;
        const QString path = f.dir.filePath("long.lst");
        writeBytes(path, "a\r\nb\r\nc\r\nd\r\n");
        f.text("Text2").setText(path);
        QStringList seenAtClear;
        f.yield.script = {{}, [&] {
                              f.press("Command8");
                              seenAtClear = itemsOf(f.list("List2"));
                          }};
        f.press("Command10");
        QCOMPARE(seenAtClear, QStringList{});
        QCOMPARE(f.yield.calls, 4);
        QCOMPARE(itemsOf(f.list("List2")), (QStringList{"b", "c", "d"}));
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_SaveLoadPanel)
#include "tst_saveloadpanel.moc"
