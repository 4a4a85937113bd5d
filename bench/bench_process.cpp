// Start-up and memory, each measured in a fresh process of its own so that nothing an earlier
// measurement loaded or allocated counts.

#include "benchmark.h"
#include "benchwindow.h"
#include "programsetup.h"

#include <cstdio>
#include <cstdlib>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStringListModel>
#include <QTest>
#include <QWidget>

namespace quorvane::bench {
namespace {

// A figure of /proc/self/status, in bytes.
double statusBytes(const char* field) {
    QFile file("/proc/self/status");
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').front().toDouble() * 1024;
    }
    return 0;
}

// The figure a probe printed; for a start probe the wall time of the whole process.
double runProbe(const QString& probe, int n) {
    QProcess process;
    QElapsedTimer wall;
    wall.start();
    process.start(QCoreApplication::applicationFilePath(),
                  {"--probe", probe, "--probe-size", QString::number(n)});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qFatal("probe %s failed: %s", qPrintable(probe), process.readAllStandardError().data());
    const double elapsedMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    const double value = process.readAllStandardOutput().trimmed().toDouble();
    return probe.startsWith("start") ? elapsedMs : value;
}

std::vector<Result> start(int, int repeats) {
    std::vector<double> ours, label, bare;
    for (int r = 0; r < repeats; ++r) {
        ours.push_back(runProbe("start-ours", 0));
        label.push_back(runProbe("start-label", 0));
        bare.push_back(runProbe("start-bare", 0));
    }
    return {{"start until the loaded window is shown",
             "a QWidget of the same size and font showing one QLabel, from process start to shown",
             Stats::of(ours), Stats::of(label), Goal::Ratio, 1.3},
            {"(diagnostic) start against a bare window",
             "a bare QWidget of the same size, from process start to shown", Stats::of(ours),
             Stats::of(bare), Goal::Diagnostic, 0}};
}

Sample memory(int n) {
    return {runProbe("memory-ours", n), runProbe("memory-floor", n)};
}

const CheckRegistrar c1({"start", start});
const Registrar r10({"peak memory growth with all ten lists full",
                     "the same strings in ten QStringListModels shown in QListViews", Goal::Ratio,
                     1.5, true, memory});

// Lets the first paint happen, prints the time since main began and ends the process at once,
// so that no tear-down counts.
[[noreturn]] void shownAfter(const QElapsedTimer& sinceMain) {
    QApplication::processEvents();
    std::printf("%.3f\n", static_cast<double>(sinceMain.nsecsElapsed()) / 1e6);
    std::fflush(stdout);
    std::_Exit(0);
}

// The same size and font as the window (Arial at 6.75 points), so that it pays the same font
// set-up.
void showWindow(bool withLabel, const QElapsedTimer& sinceMain) {
    QWidget widget;
    widget.setFixedSize(509, 413);
    if (withLabel) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(6.75);
        widget.setFont(font);
        auto* label = new QLabel(QStringLiteral("lst count"), &widget);
        label->move(8, 16);
    }
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        return;
    shownAfter(sinceMain);
}

} // namespace

double probe(const QString& name, int n, const QElapsedTimer& sinceMain) {
    if (name == "start-ours") {
        // As main() does, with boxes that answer at once; the objects end with the process.
        setUpProgram(*qApp);
        auto* messages = new test::ScriptedMessageBox;
        auto* dialogs = new test::ScriptedFileDialog;
        auto* yield = new QtYield;
        auto* clipboard = new QtClipboard;
        QTemporaryDir dir;
        auto* window = new frmmain({*messages, *dialogs, *yield, *clipboard, dir.path()});
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return -1;
        dir.remove();
        shownAfter(sinceMain);
    }
    if (name == "start-label" || name == "start-bare") {
        showWindow(name == "start-label", sinceMain);
        return -1;
    }
    if (name == "memory-ours") {
        BenchWindow w;
        const double before = statusBytes("VmRSS:");
        w.fillAll(n);
        return statusBytes("VmHWM:") - before;
    }
    if (name == "memory-floor") {
        BenchWindow w;
        FloorWindow f(w);
        const double before = statusBytes("VmRSS:");
        for (int k = 0; k < listNames().size(); ++k)
            f.model(listNames()[k]).setStringList(textsOfList(n, k));
        f.settle();
        return statusBytes("VmHWM:") - before;
    }
    return -1;
}

} // namespace quorvane::bench
