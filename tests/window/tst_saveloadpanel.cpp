#include "listfile.h"
#include "qtyield.h"
#include "windowfixture.h"

#include <functional>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>

namespace quorvane::test {

namespace {

// What List2 holds in a new window. Loads append to it, so expected results are often these three
// items plus the loaded ones.
const QStringList startItems{"test", "test2", "test3"};
const QString saveFilter = "list files (*.lst)|*.lst|all files or custom (*.*)|*.*";
// Differs from saveFilter by the missing blank before "(*.*)". The texts are compared exactly, so
// the two can't be merged.
const QString loadFilter = "list files (*.lst)|*.lst|all files or custom(*.*)|*.*";

// Qt's DoEvents on a clock that moves on a millisecond a call: the loop turns every
// QtYield::SliceNs / 1 ms calls, as on a machine that adds a line a millisecond.
class SlicedEventLoop final : public Yield {
public:
    int calls = 0;
    std::function<void(int call)> beforeEachCall;
    std::function<void()> afterEachCall;
    void DoEvents() override {
        ++calls;
        if (beforeEachCall)
            beforeEachCall(calls);
        m_now += 1'000'000;
        m_events.DoEvents();
        if (afterEachCall)
            afterEachCall();
    }

private:
    qint64 m_now = 0;
    QtYield m_events{[this] {
        return m_now;
    }};
};

// Runs the test with the working directory set to folder, and puts the old one back after.
class WorkingDirectory {
public:
    // The old path is read in the initialiser, before setCurrent() changes it. The working
    // directory belongs to the whole process, so one left changed would reach later tests.
    explicit WorkingDirectory(const QString& folder)
        : m_old(QDir::currentPath()) {
        QDir::setCurrent(folder);
    }
    ~WorkingDirectory() { QDir::setCurrent(m_old); }

private:
    QString m_old;
};

} // namespace

class tst_SaveLoadPanel : public QObject {
    Q_OBJECT
private slots:
    void dialogRequests_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<FileDialog::Mode>("mode");
        // The two titles differ in the case of their first letter, and the comparison is exact.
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
        WindowFixture f;
        QVERIFY(f.show());
        // No answer is scripted, so the dialog is recorded and then counts as cancelled.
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
        WindowFixture f;
        QVERIFY(f.show());
        const QString path = f.dir.filePath("saved.lst");
        // One answer for each dialog, used in order: the save takes the first, the load the
        // second.
        f.dialogs.script = {path, path};
        f.press("Command4");
        // Every item ends with CR LF, the last one too.
        QCOMPARE(readBytes(path), QByteArray("test\r\ntest2\r\ntest3\r\n"));
        f.press("Command8");
        QCOMPARE(itemsOf(f.list("List2")), QStringList{});
        f.press("Command7");
        QCOMPARE(itemsOf(f.list("List2")), startItems);
        QCOMPARE(shownItemsOf(f.list("List2")), startItems);
    }

    void saveReplacesAChosenFileWithoutAsking() {
        WindowFixture f;
        QVERIFY(f.show());
        const QString path = f.dir.filePath("old.lst");
        // Longer than the 13 bytes that replace it, so a save that failed to cut the old file
        // short would leave a tail behind.
        writeBytes(path, "old\r\nlonger than what replaces it\r\n");
        f.dialogs.script = {path};
        f.list("List2").RemoveItem(2);
        f.press("Command4");
        QCOMPARE(readBytes(path), QByteArray("test\r\ntest2\r\n"));
        QCOMPARE(f.messages.asked.size(), 0);
    }

    void loadsAddAfterWhatIsThere() {
        WindowFixture f;
        QVERIFY(f.show());
        const QString path = f.dir.filePath("two.lst");
        // A comma separates items just as a line end does: this one line gives "a" and "b", and
        // two loads bring List2 from 3 items to 7.
        writeBytes(path, "a,b\r\n");
        f.dialogs.script = {path, path};
        f.press("Command7");
        f.press("Command7");
        QCOMPARE(itemsOf(f.list("List2")), startItems + QStringList({"a", "b", "a", "b"}));
    }

    // The dialog load drops the mail suffix in any letter case and yields once per removal;
    // the typed-path load keeps every field as it is.
    void mailSuffix() {
        WindowFixture f;
        QVERIFY(f.show());
        const QString path = f.dir.filePath("mail.lst");
        writeBytes(path, "ann@MailBox.Example,bo@mailbox.example@mailbox.example\r\n"
                         "cy\r\nd@mailbox.exampled\r\n");
        f.dialogs.script = {path};
        f.press("Command8");
        f.press("Command7");
        QCOMPARE(itemsOf(f.list("List2")), (QStringList{"ann", "bo", "cy", "dd"}));
        // One removal for "ann", two for "bo", none for "cy" and one for "dd" make 4 yields.
        QCOMPARE(f.yield.calls, 4);

        f.press("Command8");
        f.window.textBox("Text2").setText(path);
        f.press("Command10");
        QCOMPARE(itemsOf(f.list("List2")),
                 (QStringList{"ann@MailBox.Example", "bo@mailbox.example@mailbox.example", "cy",
                              "d@mailbox.exampled"}));
    }

    void typedPathIsRelativeToTheWorkingDirectory() {
        WindowFixture f;
        QVERIFY(f.show());
        // Declared before the WorkingDirectory, so that on return the process leaves this folder
        // before it is deleted.
        QTemporaryDir cwd;
        WorkingDirectory inside(cwd.path());
        // The start text names a file "load" in a folder "file path to save".
        QCOMPARE(f.window.textBox("Text2").Text(), QString("file path to save/load"));
        // The folder in the path does not exist yet: the save neither creates it nor shows a
        // message.
        f.press("Command9");
        QCOMPARE(QDir(cwd.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{});
        QCOMPARE(f.messages.asked.size(), 0);

        QVERIFY(QDir(cwd.path()).mkdir("file path to save"));
        f.press("Command9");
        QCOMPARE(readBytes(cwd.filePath("file path to save/load")),
                 QByteArray("test\r\ntest2\r\ntest3\r\n"));
        f.press("Command10");
        // The load appends the saved items to those still in the list, hence the start items
        // twice.
        QCOMPARE(itemsOf(f.list("List2")), startItems + startItems);
        // Nothing went beside the program.
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{});
    }

    void unusableTypedPaths_data() {
        QTest::addColumn<QString>("path");
        // The names expected in the working directory once the save button has been pressed.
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
        WindowFixture f;
        QVERIFY(f.show());
        QTemporaryDir cwd;
        WorkingDirectory inside(cwd.path());
        f.window.textBox("Text2").setText(path);
        // The load has to come first: the save creates missing.lst, and a load after it would find
        // that file and add its items.
        f.press("Command10");
        QCOMPARE(itemsOf(f.list("List2")), startItems);
        f.press("Command9");
        QCOMPARE(QDir(cwd.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), afterSave);
        QCOMPARE(f.window.textBox("Text2").Text(), path);
        QCOMPARE(f.messages.asked.size(), 0);
    }

    void clearOfAnEmptyList() {
        WindowFixture f;
        QVERIFY(f.show());
        f.press("Command8");
        // The first press removes the start items, so this second one is what meets an empty list.
        f.press("Command8");
        QCOMPARE(itemsOf(f.list("List2")), QStringList{});
        QCOMPARE(shownItemsOf(f.list("List2")), QStringList{});
    }

    // The load yields after reading each field, before adding it; "Clear" pressed at the
    // second yield empties the list, and the load goes on adding "b" onwards.
    void clearDuringATypedPathLoad() {
        WindowFixture f;
        QVERIFY(f.show());
        const QString path = f.dir.filePath("long.lst");
        writeBytes(path, "a\r\nb\r\nc\r\nd\r\n");
        f.window.textBox("Text2").setText(path);
        QStringList seenAtClear;
        // One entry per yield, and the empty first one does nothing. At the second, "a" has been
        // added and "b" only read, so the clear takes away "a" along with the start items.
        f.yield.script = {{}, [&] {
                              f.press("Command8");
                              // Noted inside the yield, because by the end of the load the list
                              // has filled up again.
                              seenAtClear = itemsOf(f.list("List2"));
                          }};
        f.press("Command10");
        QCOMPARE(seenAtClear, QStringList{});
        QCOMPARE(f.yield.calls, 4);
        QCOMPARE(itemsOf(f.list("List2")), (QStringList{"b", "c", "d"}));
        QCOMPARE(shownItemsOf(f.list("List2")), (QStringList{"b", "c", "d"}));
    }

    // Through Qt's event loop by time slice: a click on "Clear" that arrives in the middle of
    // the load is handled within a slice (well within a frame of 16 ms), empties the list, and
    // the load goes on adding the rest.
    void clearArrivingDuringASlicedLoad() {
        SlicedEventLoop events;
        WindowFixture f(WindowOptions{.yield = &events});
        QVERIFY(f.show());
        QStringList lines;
        for (int k = 0; k < 200; ++k)
            lines << QString("item %1").arg(k);
        const QString path = f.dir.filePath("long.lst");
        writeBytes(path, lines.join("\r\n").toLatin1());
        f.window.textBox("Text2").setText(path);
        constexpr int arrivesAt = 50;
        int clearedAt = -1;
        QPushButton& clear = f.window.button("Command8");
        events.beforeEachCall = [&](int call) {
            if (call == arrivesAt) {
                const QPoint at = clear.rect().center();
                for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                    const Qt::MouseButtons held =
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
                    QCoreApplication::postEvent(
                        &clear, new QMouseEvent(type, at, clear.mapToGlobal(at), Qt::LeftButton,
                                                held, Qt::NoModifier));
                }
            }
        };
        QObject::connect(&clear, &QPushButton::clicked, &clear, [&] { clearedAt = events.calls; });
        f.press("Command10");

        QCOMPARE(events.calls, 200);
        QVERIFY(clearedAt >= arrivesAt);
        QVERIFY2(clearedAt - arrivesAt <= QtYield::SliceNs / 1'000'000 + 1,
                 qPrintable(QString("cleared %1 ms after the click").arg(clearedAt - arrivesAt)));
        // The load yields after reading a field and before adding it: the field read before
        // the call that ran the clear, and every later one, are in the list.
        QCOMPARE(itemsOf(f.list("List2")), lines.mid(clearedAt - 1));
    }

    // Through Qt's own event loop: a click waiting in the queue when the load starts is
    // handled once the load's first slice has passed, long before the load ends.
    void clickOnAnotherListGetsThroughDuringTheLoad() {
        SlicedEventLoop events;
        WindowFixture f(WindowOptions{.yield = &events});
        QVERIFY(f.show());
        QStringList lines;
        for (int k = 0; k < 200; ++k)
            lines << QString("item %1").arg(k);
        const QString path = f.dir.filePath("long.lst");
        writeBytes(path, lines.join("\r\n").toLatin1());
        f.window.textBox("Text2").setText(path);

        int loadedAtClick = -1;
        events.afterEachCall = [&] {
            if (loadedAtClick == -1 && f.list("List3").ListIndex() == 1)
                loadedAtClick = f.list("List2").ListCount() - int(startItems.size());
        };
        QWidget* viewport = f.list("List3").widget()->viewport();
        const QPoint at = f.itemCentre(f.list("List3"), 1);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held =
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QCoreApplication::postEvent(viewport,
                                        new QMouseEvent(type, at, viewport->mapToGlobal(at),
                                                        Qt::LeftButton, held, Qt::NoModifier));
        }
        f.press("Command10");

        QCOMPARE(f.list("List2").ListCount(), int(startItems.size()) + 200);
        QCOMPARE(loadedAtClick, int(QtYield::SliceNs / 1'000'000) - 1);
        // The click ran its handler too: the pair's other half is current.
        QCOMPARE(f.list("List3").ListIndex(), 1);
        QCOMPARE(f.list("List4").ListIndex(), 1);
    }
};

} // namespace quorvane::test

QTEST_MAIN(quorvane::test::tst_SaveLoadPanel)
#include "tst_saveloadpanel.moc"
