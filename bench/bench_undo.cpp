// Undo and redo of the lists: Ctrl+Z and Ctrl+Shift+Z after "Clear All Lists" with every list
// full, from the key event until the lists are painted, and the memory the history keeps.

#include "benchmark.h"
#include "benchundo.h"
#include "benchwindow.h"
#include "windowhistory.h"

#include <malloc.h>
#include <QAbstractItemView>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStringListModel>
#include <QTest>
#include <vector>

namespace quorvane::bench {
namespace {

// Qt hands a window-level QShortcut its key only while that window is active, so the run waits for
// activation and aborts if it never comes; otherwise the key could go nowhere and the timing would
// wait for rows that never appear.
void activate(QWidget& window) {
    QApplication::setActiveWindow(&window);
    if (!QTest::qWaitForWindowActive(&window))
        qFatal("the window never became active");
}

// Checks every list against the same count and ends the run on the first mismatch, so a time is
// never reported for an action that had another result. It is called outside the timed calls.
void expectCounts(BenchWindow& w, int n, const char* what) {
    for (const QString& name : listNames()) {
        if (w.list(name).ListCount() != n)
            qFatal("%s: %s holds %d items, not %d", what, qPrintable(name),
                   w.list(name).ListCount(), n);
    }
}

// The view lookup is passed in so that our window and the floor are timed against the same
// condition: every list showing the given number of rows.
QList<Shown> allLists(const std::function<QAbstractItemView*(const QString&)>& view, int rows) {
    QList<Shown> shown;
    for (const QString& name : listNames())
        shown << Shown{view(name), rows};
    return shown;
}

// Ours: the real keys on a button of the window. The floor: the same keys, a QShortcut of a
// plain window whose ten QStringListModels are set back from the QStringLists it kept (undo)
// or emptied again (redo).
Sample clearAllUndone(int n, bool redo) {
    BenchWindow w;
    FloorWindow f(w);
    w.fillAll(n);
    click(w.button("Command17"));
    w.settle();
    expectCounts(w, 0, "Clear All Lists");
    activate(w.window);
    QPushButton& focus = w.button("Command17");
    focus.setFocus();
    const auto ourView = [&w](const QString& name) {
        return &w.view(name);
    };
    Sample s;
    // A redo needs an undone step, so this branch first presses Ctrl+Z untimed and settles, which
    // keeps the undo's own work out of the measured time. Counts go n, 0, n, 0 here, but n, 0, n
    // for a plain undo.
    if (redo) {
        QTest::keyClick(&focus, Qt::Key_Z, Qt::ControlModifier);
        w.settle();
        expectCounts(w, n, "undo");
        s.ours = timeUntilShown(
            [&] { QTest::keyClick(&focus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); },
            allLists(ourView, 0));
        expectCounts(w, 0, "redo");
    } else {
        s.ours = timeUntilShown([&] { QTest::keyClick(&focus, Qt::Key_Z, Qt::ControlModifier); },
                                allLists(ourView, n));
        expectCounts(w, n, "undo");
    }

    // Entry k belongs to listNames()[k]; setAll relies on this shared order.
    std::vector<QStringList> kept;
    for (int k = 0; k < listNames().size(); ++k)
        kept.push_back(textsOfList(n, k));
    const auto setAll = [&](bool full) {
        for (int k = 0; k < listNames().size(); ++k)
            f.model(listNames()[k])
                .setStringList(full ? kept[static_cast<std::size_t>(k)] : QStringList{});
    };
    // Puts the floor in the state opposite to the one its key must produce: empty before an undo,
    // full before a redo. The shortcut then calls setAll(!redo), so with redo false the lists go
    // from 0 to n rows.
    setAll(redo);
    f.settle();
    // The shortcut is a stack object with f as its parent. Being declared after f, it is destroyed
    // first and takes itself off f's children; in the other order f would delete it as well.
    QShortcut key(redo ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)
                       : QKeySequence(Qt::CTRL | Qt::Key_Z),
                  &f);
    QObject::connect(&key, &QShortcut::activated, &f, [&] { setAll(!redo); });
    // Activation has to move from our window to the floor's before the key is sent, or the floor's
    // shortcut would not fire.
    activate(f);
    f.button().setFocus();
    const auto floorView = [&f](const QString& name) {
        return &f.view(name);
    };
    s.floor = timeUntilShown(
        [&] {
            QTest::keyClick(&f.button(), Qt::Key_Z,
                            redo ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
        },
        allLists(floorView, redo ? 0 : n));
    return s;
}

const QString undoFloor = "the same key on a plain window: a QShortcut sets ten QStringListModels "
                          "back from the QStringLists kept when they were emptied";
const Registrar r1({"Ctrl+Z after Clear All Lists with all ten lists full", undoFloor, Goal::Limit,
                    16, false, [](int n) {
                        return clearAllUndone(n, false);
                    }});
const Registrar r2({"Ctrl+Shift+Z after that undo: the lists emptied again",
                    "the same key on a plain window: a QShortcut empties the ten "
                    "QStringListModels with one setStringList({}) each",
                    Goal::Limit, 16, false, [](int n) {
                        return clearAllUndone(n, true);
                    }});

// Resident memory in bytes, after handing freed memory back.
double resident() {
    // Without the trim, pages that were freed but are still held by the allocator would count as
    // memory in use.
    malloc_trim(0);
    QFile file("/proc/self/statm");
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = file.readAll().split(' ');
    // The second field of statm is the resident size in pages, taken here as 4096 bytes each: 2500
    // pages give 10,240,000 bytes.
    return fields.value(1).toDouble() * 4096;
}

// Must be even: the history loops run steps / 2 rounds of two actions, and historyOurs demands
// exactly this many undo steps. With 101 the loop would make 100 and the check would abort.
constexpr int steps = 100;

// 100 steps: a typed-path load of n lines into the empty List2, then "Clear", 50 times; the
// history then holds the texts of 50 full loads.
double historyOurs(int n) {
    BenchWindow w;
    const QString path = w.dir.filePath("items.lst");
    writeLines(path, randomTexts(n));
    w.list("List2").Clear();
    w.lineEdit("Text2").setText(path);
    w.settle();
    // The baseline comes after the window, the file and the path are set up, so the difference
    // leaves their cost out.
    const double before = resident();
    for (int k = 0; k < steps / 2; ++k) {
        click(w.button("Command10"));
        click(w.button("Command8"));
    }
    w.settle();
    // Steps that were merged, dropped or added by the setup would make the memory figure describe
    // another history, so the count must match exactly.
    if (w.window.history().history().undoCount() != steps)
        qFatal("the history holds %d steps", w.window.history().history().undoCount());
    return resident() - before;
}

// The same file read into a QStringListModel 50 times; before each clear the list goes onto a
// stack, as a plain undo stack of string lists would keep it.
double historyFloor(int n) {
    BenchWindow w;
    FloorWindow f(w);
    const QString path = w.dir.filePath("items.lst");
    writeLines(path, randomTexts(n));
    std::vector<QStringList> stack;
    const double before = resident();
    for (int k = 0; k < steps / 2; ++k) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        // Splitting "a\r\nb\r\n" gives "a", "b" and an empty piece after the last CR LF;
        // removeLast drops that piece.
        QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
        lines.removeLast();
        f.model("List2").setStringList(lines);
        // QStringList is implicitly shared, so this push copies no texts, and emptying the model
        // leaves the stack as their owner. Reading the file anew in each round gives every entry
        // its own strings; one list pushed 50 times would be counted once.
        stack.push_back(f.model("List2").stringList());
        f.model("List2").setStringList({});
    }
    f.settle();
    return resident() - before;
}

// 100 texts added by Enter to a full sorted list1: each step removes nothing.
double addsOurs(int n) {
    BenchWindow w;
    // Starts 100 short so that the adds bring the list to n, which therefore has to be at least
    // 100.
    w.fill("list1", randomTexts(n - steps));
    w.settle();
    QLineEdit& text1 = w.lineEdit("Text1");
    const QStringList texts = randomTexts(steps, 7);
    const double before = resident();
    for (const QString& text : texts) {
        text1.setText(text);
        QTest::keyClick(&text1, Qt::Key_Return);
    }
    w.settle();
    return resident() - before;
}

// The floor keeps, for each add, its row and text.
double addsFloor(int n) {
    BenchWindow w;
    FloorWindow f(w);
    QStringList sorted = randomTexts(n - steps);
    // The std::lower_bound below must use this same case-insensitive order, or its search would
    // not be valid.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    QStringListModel& model = f.model("list1");
    model.setStringList(sorted);
    f.settle();
    std::vector<std::pair<int, QString>> stack;
    const QStringList texts = randomTexts(steps, 7);
    f.onReturn = [&] {
        const QString text = f.lineEdit().text();
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), text,
                                         [](const QString& a, const QString& b) {
                                             return QString::compare(a, b, Qt::CaseInsensitive) < 0;
                                         });
        // The row is worked out before the insert, which invalidates the iterator. With "a" and
        // "c" in the list, "B" gets row 1.
        const int row = static_cast<int>(at - sorted.begin());
        sorted.insert(row, text);
        // Only the one row is inserted and then given its text, at the same place as in sorted, so
        // the two stay equal for the next add.
        model.insertRows(row, 1);
        model.setData(model.index(row), text);
        stack.emplace_back(row, text);
        f.lineEdit().clear();
    };
    const double before = resident();
    for (const QString& text : texts) {
        f.lineEdit().setText(text);
        QTest::keyClick(&f.lineEdit(), Qt::Key_Return);
    }
    f.settle();
    return resident() - before;
}

// Runs the probe in a new process of this same program, so memory left over from earlier
// benchmarks cannot blur the figure. It waits up to two minutes and reads the result from standard
// output.
double runProbe(const QString& probe, int n) {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
                  {"--probe", probe, "--probe-size", QString::number(n)});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qFatal("probe %s failed: %s", qPrintable(probe), process.readAllStandardError().data());
    return process.readAllStandardOutput().trimmed().toDouble();
}

const Registrar r3({"memory of the history after 100 load and clear steps",
                    "the same 50 loads into a QStringListModel, each list kept on a stack of "
                    "QStringLists before it is cleared",
                    Goal::Ratio, 1.0, true, [](int n) {
                        // Braced initialisers are evaluated left to right, so the two processes
                        // run one after the other.
                        return Sample{runProbe("history-ours", n), runProbe("history-floor", n)};
                    }});
const Registrar r4({"(diagnostic) history memory after 100 Enter adds",
                    "the same adds to a QStringListModel, each add's row and text kept on a "
                    "stack",
                    Goal::Diagnostic, 0, true, [](int n) {
                        return Sample{runProbe("adds-ours", n), runProbe("adds-floor", n)};
                    }});

} // namespace

// The names must match those that r3 and r4 pass to runProbe. An unknown name gives nullopt, which
// a caller can tell from a measured 0.
std::optional<double> historyProbe(const QString& name, int n) {
    if (name == "history-ours")
        return historyOurs(n);
    if (name == "history-floor")
        return historyFloor(n);
    if (name == "adds-ours")
        return addsOurs(n);
    if (name == "adds-floor")
        return addsFloor(n);
    return std::nullopt;
}

} // namespace quorvane::bench
