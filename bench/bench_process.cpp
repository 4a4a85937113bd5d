// Start-up and memory, each measured in a fresh process of its own so that nothing an earlier
// measurement loaded or allocated counts.

#include "benchmark.h"
#include "benchundo.h"
#include "benchwindow.h"
#include "programsetup.h"
#include "qtmessagebox.h"
#include "windowdesign.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace quorvane::bench {
namespace {

// A figure of /proc/self/status, in bytes.
double statusBytes(const char* field) {
    QFile file("/proc/self/status");
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Files under /proc report a size of 0, so the text is read in one go rather than in a loop
    // that trusts atEnd().
    for (const QByteArray& line : file.readAll().split('\n')) {
        // The field is passed with its colon. For "VmRSS:" and a line "VmRSS:   2048 kB" the rest
        // is trimmed to "2048 kB", its first word is 2048, and the result is 2097152 bytes.
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').front().toDouble() * 1024;
    }
    return 0;
}

// The figure a probe printed; for a start probe the wall time of the whole process.
double runProbe(const QString& probe, int n) {
    QProcess process;
    QElapsedTimer wall;
    // Started before the process, so that creating it and loading its libraries count.
    wall.start();
    // Runs this same executable again; the --probe arguments carry the name and size that probe()
    // works on.
    process.start(QCoreApplication::applicationFilePath(),
                  {"--probe", probe, "--probe-size", QString::number(n)});
    // A probe that cannot start, runs longer than 120 seconds or exits with an error ends the
    // whole run, so no made-up figure reaches the results.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qFatal("probe %s failed: %s", qPrintable(probe), process.readAllStandardError().data());
    const double elapsedMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    const double value = process.readAllStandardOutput().trimmed().toDouble();
    // The start probes print a time too, but it counts only from main and is dropped here in
    // favour of the wall time.
    return probe.startsWith("start") ? elapsedMs : value;
}

// The size is unused, since a start has no item count. All three rows compare the same series of
// our own starts with a different floor, and only the first row has a ratio to meet.
std::vector<Result> start(int, int repeats) {
    std::vector<double> ours, plain, label, bare;
    for (int r = 0; r < repeats; ++r) {
        // Each pair in both orders across the repeats.
        const bool plainFirst = r % 2 == 1;
        if (plainFirst)
            plain.push_back(runProbe("start-plain", 0));
        ours.push_back(runProbe("start-ours", 0));
        if (!plainFirst)
            plain.push_back(runProbe("start-plain", 0));
        label.push_back(runProbe("start-label", 0));
        bare.push_back(runProbe("start-bare", 0));
    }
    return {{"start with the greeting box until the loaded window is shown",
             "a plain-Qt window of the same controls from the design table (group boxes, frames, "
             "labels, buttons, line edits, list views over QStringListModels with the same items) "
             "at the same places and font, after a QMessageBox of the same kind shown and closed "
             "the same way",
             Stats::of(ours), Stats::of(plain), Goal::Ratio, 1.1},
            {"(diagnostic) start against a window with one label",
             "a QWidget of the same size and font showing one QLabel, from process start to shown",
             Stats::of(ours), Stats::of(label), Goal::Diagnostic, 0},
            {"(diagnostic) start against a bare window",
             "a bare QWidget of the same size, from process start to shown", Stats::of(ours),
             Stats::of(bare), Goal::Diagnostic, 0}};
}

// What the texts of ten full lists take as UTF-16, nothing else: 2 bytes a character.
double rawTextBytes(int n) {
    double bytes = 0;
    for (int k = 0; k < listNames().size(); ++k) {
        // size() counts UTF-16 units, so a text of 10 units adds 20 bytes, and a character outside
        // the basic plane counts as two units.
        for (const QString& text : textsOfList(n, k))
            bytes += 2.0 * static_cast<double>(text.size());
    }
    return bytes;
}

// Each side needs its own process because the peak the kernel records does not fall when memory is
// freed: the second side would inherit the peak of the first.
Sample memory(int n) {
    return {runProbe("memory-ours", n), runProbe("memory-floor", n)};
}

Sample memoryAgainstText(int n) {
    return {runProbe("memory-ours", n), rawTextBytes(n)};
}

const CheckRegistrar c1({"start", start});
const Registrar r10({"peak memory growth with all ten lists full against their texts",
                     "the raw UTF-16 bytes of the texts of the ten lists (2 bytes a character)",
                     Goal::Ratio, 1.5, true, memoryAgainstText, 1.5});
const Registrar r10qt({"(diagnostic) peak memory growth against plain Qt",
                       "the same strings in ten QStringListModels shown in QListViews",
                       Goal::Diagnostic, 0, true, memory});

// Lets the first paint happen, prints the time since main began and ends the process at once,
// so that no tear-down counts.
[[noreturn]] void shownAfter(const QElapsedTimer& sinceMain) {
    QApplication::processEvents();
    std::printf("%.3f\n", static_cast<double>(sinceMain.nsecsElapsed()) / 1e6);
    // _Exit() does not flush stdio, and output to a pipe is buffered, so without this the printed
    // figure would be lost.
    std::fflush(stdout);
    std::_Exit(0);
}

// The same size and font as the window (Arial at 6.75 points), so that it pays the same font
// set-up.
void showWindow(bool withLabel, const QElapsedTimer& sinceMain) {
    QWidget widget;
    widget.setFixedSize(509, 413);
    // Only the variant with the label sets the font and lays out text; the bare window goes
    // without both.
    if (withLabel) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(6.75);
        widget.setFont(font);
        auto* label = new QLabel(QStringLiteral("lst count"), &widget);
        label->move(8, 16);
    }
    widget.show();
    // Returning without shownAfter() is how a window that never appeared is told apart: probe()
    // then gives -1.
    if (!QTest::qWaitForWindowExposed(&widget))
        return;
    shownAfter(sinceMain);
}

// Closes every message box once it is on screen, as a person who reads it at once would.
class BoxCloser final : public QObject {
protected:
    // Installed on the application object, so it sees the events of every object on the main
    // thread. It returns false throughout, so each event still reaches its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                // Deferred to the next turn of the event loop, because the box is still handling
                // its show event here. With the box as context, the call is dropped if the box is
                // destroyed first.
                QTimer::singleShot(0, box, [box] {
                    if (QTest::qWaitForWindowExposed(box))
                        box->accept();
                });
            }
        }
        return false;
    }
};

// The same controls as plain Qt widgets at the same places, read from the design table.
void showPlainWindow(const QElapsedTimer& sinceMain) {
    auto* window = new QWidget;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(6.75);
    font.setHintingPreference(QFont::PreferFullHinting);
    window->setFont(font);
    // A twip is 1/1440 inch. At 96 dpi a pixel is 15 twips, so 1200 twips become 80 pixels, and
    // 100 twips, or 6.67 pixels, round to 7.
    const float twipsPerPixel = 1440.0f / static_cast<float>(window->logicalDpiX());
    const auto px = [&](int twips) {
        return static_cast<int>(std::lround(static_cast<float>(twips) / twipsPerPixel));
    };
    window->setFixedSize(px(WindowDesign::clientWidth), px(WindowDesign::clientHeight));
    // Finds a container by its name. A container must come before its contents in the design
    // table, or the lookup gives null and the control becomes a top-level window of its own.
    QHash<QString, QWidget*> made;
    using Kind = ControlDesign::Kind;
    for (const ControlDesign& design : WindowDesign::controls()) {
        QWidget* container = design.container.isEmpty() ? window : made.value(design.container);
        QWidget* widget = nullptr;
        switch (design.kind) {
        case Kind::Frame:
            widget = new QGroupBox(design.caption, container);
            break;
        case Kind::Box: {
            auto* box = new QFrame(container);
            box->setFrameStyle(QFrame::Box | QFrame::Sunken);
            widget = box;
            break;
        }
        case Kind::CommandButton:
            widget = new QPushButton(design.caption, container);
            break;
        case Kind::Label:
            widget = new QLabel(design.caption, container);
            break;
        case Kind::TextBox: {
            auto* edit = new QLineEdit(container);
            edit->setText(design.caption);
            widget = edit;
            break;
        }
        case Kind::ListBox: {
            auto* view = new QListView(container);
            view->setUniformItemSizes(true);
            // setModel() does not take ownership, so the view is made the model's parent and
            // deletes it.
            view->setModel(new QStringListModel(WindowDesign::itemsAfterLoad(design), view));
            widget = view;
            break;
        }
        // This kind has no widget on the window. The continue leaves the switch and goes to the
        // next control, so the null widget never reaches setGeometry().
        case Kind::CommonDialog:
            continue;
        }
        // Positions are relative to the parent, so the design's left and top count from the
        // container, not from the window.
        widget->setGeometry(px(design.left), px(design.top), px(design.width), px(design.height));
        made.insert(design.name, widget);
    }
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quorvane"),
                    QStringLiteral("need help, question, dont understand, hover over what it is "
                                   "and a tool tip will show up"),
                    QMessageBox::Ok);
    // Blocks in its own event loop until BoxCloser accepts the box, so the filter must be
    // installed before this point.
    box.exec();
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return;
    shownAfter(sinceMain);
}

} // namespace

double probe(const QString& name, int n, const QElapsedTimer& sinceMain) {
    // Static because the filter stays installed on the application after this function returns.
    static BoxCloser closer;
    qApp->installEventFilter(&closer);
    // Asked first; an empty optional means that the name is not one of its probes, and the search
    // goes on below.
    if (const std::optional<double> value = historyProbe(name, n))
        return *value;
    if (name == "start-ours") {
        // As main() does, with the real message box, which is closed once it is shown.
        setUpProgram(*qApp);
        auto* messages = new QtMessageBox;
        auto* dialogs = new test::ScriptedFileDialog;
        auto* yield = new QtYield;
        auto* clipboard = new QtClipboard;
        QTemporaryDir dir;
        auto* window = new frmmain({*messages, *dialogs, *yield, *clipboard, dir.path()});
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return -1;
        // shownAfter() ends the process without running destructors, so the directory is removed
        // by hand; otherwise each start would leave one behind.
        dir.remove();
        shownAfter(sinceMain);
    }
    if (name == "start-plain") {
        // The same set-up as for our own window, so that its cost is on both sides of the ratio.
        setUpProgram(*qApp);
        showPlainWindow(sinceMain);
        // Reached only when the window was not exposed in time, as shownAfter() does not return.
        return -1;
    }
    if (name == "start-label" || name == "start-bare") {
        showWindow(name == "start-label", sinceMain);
        return -1;
    }
    if (name == "memory-ours") {
        BenchWindow w;
        // Taken once the window exists, so its own memory is left out. The growth runs from the
        // current size to the peak: 60 MB before and a peak of 95 MB give 35 MB, including memory
        // that was freed again while filling.
        const double before = statusBytes("VmRSS:");
        w.fillAll(n);
        return statusBytes("VmHWM:") - before;
    }
    if (name == "memory-floor") {
        // The floor also builds a BenchWindow, and the baseline is read after both windows are
        // made, so only the strings and what the views do with them count.
        BenchWindow w;
        FloorWindow f(w);
        const double before = statusBytes("VmRSS:");
        for (int k = 0; k < listNames().size(); ++k)
            f.model(listNames()[k]).setStringList(textsOfList(n, k));
        // Lets the views take in their new items before the peak is read, so that this memory is
        // included.
        f.settle();
        return statusBytes("VmHWM:") - before;
    }
    // An unknown name gives the same -1 as a start whose window never appeared.
    return -1;
}

} // namespace quorvane::bench
