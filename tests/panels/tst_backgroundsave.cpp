#include "filebytes.h"
#include "listhelpers.h"
#include "memorywindow.h"
#include "safewrite.h"

#include <atomic>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <thread>

namespace quorvane::test {

namespace {

// Holds every save at its first step until let go, so that the window can act meanwhile.
std::atomic<bool> held{false};
std::atomic<int> waiting{0};
void holdAtStep(const char*) {
    if (!held)
        return;
    ++waiting;
    while (held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    --waiting;
}

// While one lives, saves wait at their first step; it lets them go and, where it has the
// writer, waits for them before the hooks go, since a save reads them at every step.
struct Held {
    explicit Held(BackgroundWriter* writer = nullptr)
        : m_writer(writer) {
        held = true;
        SafeWrite::setTestHooks({&holdAtStep, false});
    }
    ~Held() {
        release();
        if (m_writer != nullptr)
            m_writer->finish();
        SafeWrite::setTestHooks({});
    }
    static bool reached() {
        return QTest::qWaitFor([] { return waiting > 0; }, 5000);
    }
    static void release() { held = false; }

private:
    BackgroundWriter* m_writer;
};

QStringList linesOf(const QString& path) {
    QStringList lines = QString::fromLatin1(readBytes(path)).split(u"\r\n"_qs);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// The saves write beside the window: the click returns at once, the file holds what the
// window showed at the click, the failure box comes afterwards on the window's thread, and a
// second save or a load waits for the one under way.
class tst_BackgroundSave : public QObject {
    Q_OBJECT

private slots:
    // What changes after the click is not in the file, though the save runs while it changes.
    void savesWhatTheClickSaw_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("save with custom path") << u"Command9"_qs;
        QTest::newRow("Save everything you see.") << u"Command20"_qs;
    }
    void savesWhatTheClickSaw() {
        QFETCH(QString, button);
        QTemporaryDir dir;
        MemoryWindow w(MemoryWindow::Handlers::Panels, dir.path());
        const QString path = dir.filePath(u"list.lst"_qs);
        w.text(u"Text2"_qs).setText(path);
        QStringList items;
        for (int i = 0; i < 3000; ++i)
            items << u"item %1"_qs.arg(i);
        MemoryListBox& list = w.list(u"List2"_qs);
        fill(list, items);
        {
            Held hold(&w.panels->writer());
            w.button(button).press();
            QVERIFY(Held::reached());
            // The window goes on while the save waits on its thread.
            list.Clear();
            list.AddItem(u"after the click"_qs);
            w.text(u"Text2"_qs).setText(u"changed"_qs);
            QVERIFY(w.panels->writer().busy());
        }
        w.panels->writer().finish();
        const QStringList lines =
            linesOf(button == u"Command9"_qs ? path : dir.filePath(u"frmmain.set"_qs));
        QVERIFY(!lines.contains(u"after the click"_qs));
        for (const QString& item : {items.first(), items.last()})
            QVERIFY(lines.contains(item));
        if (button == u"Command20"_qs)
            QVERIFY(lines.contains(path));
    }

    // Two saves of the same file: the second waits and writes what its own click saw; a load
    // after them reads the second.
    void secondSaveWaitsForTheFirst() {
        QTemporaryDir dir;
        MemoryWindow w(MemoryWindow::Handlers::Panels, dir.path());
        const QString path = dir.filePath(u"list.lst"_qs);
        w.text(u"Text2"_qs).setText(path);
        MemoryListBox& list = w.list(u"List2"_qs);
        fill(list, {u"first"_qs});
        {
            Held hold(&w.panels->writer());
            w.button(u"Command9"_qs).press();
            QVERIFY(Held::reached());
            fill(list, {u"second"_qs});
            w.button(u"Command9"_qs).press();
            QCOMPARE(waiting.load(), 1);
        }
        list.Clear();
        w.press(u"Command10"_qs); // load with custom path
        QCOMPARE(itemsOf(list), (QStringList{u"second"_qs}));
        QCOMPARE(linesOf(path), (QStringList{u"second"_qs}));
    }

    // A failing save asks on the window's thread once the write failed; Retry writes again
    // (and succeeds once the way is clear), Abort ends it; the old file stays meanwhile.
    void failureBoxComesAfterOnTheWindowsThread() {
        QTemporaryDir dir;
        MemoryWindow w(MemoryWindow::Handlers::Panels, dir.path());
        const QString target = dir.filePath(u"frmmain.set"_qs);
        QVERIFY(QDir().mkdir(target)); // a folder where the file goes
        QThread* const windowThread = QThread::currentThread();
        QList<QThread*> askedOn;
        w.messages.script = {MessageBox::Retry, MessageBox::Retry};
        w.messages.whileOpen = [&](const QString&) {
            askedOn << QThread::currentThread();
            if (askedOn.size() == 2)
                QDir(target).removeRecursively();
        };
        w.press(u"Command20"_qs);
        QCOMPARE(askedOn, (QList<QThread*>{windowThread, windowThread}));
        QVERIFY2(w.messages.allAbortRetryIgnore(), qPrintable(w.messages.texts().join(u'\n')));
        QVERIFY(w.messages.texts().first().startsWith(u"Error in SaveFormState. "_qs));
        QVERIFY(QFileInfo(target).isFile());
    }

    // Panels whose writer still has work: it is done before they go.
    void endingWaitsForTheSave() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"list.lst"_qs);
        // The hold outlives the window, whose end must wait for the save it holds.
        Held hold;
        std::thread later;
        {
            MemoryWindow w(MemoryWindow::Handlers::Panels, dir.path());
            w.text(u"Text2"_qs).setText(path);
            fill(w.list(u"List2"_qs), {u"kept"_qs});
            w.button(u"Command9"_qs).press();
            QVERIFY(Held::reached());
            later = std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                Held::release();
            });
        }
        later.join();
        QCOMPARE(linesOf(path), (QStringList{u"kept"_qs}));
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_BackgroundSave)
#include "tst_backgroundsave.moc"
