// Start-up and memory, each measured in a fresh process of its own so that nothing an earlier
// measurement loaded or allocated counts.

#include "benchmark.h"
#include "benchwindow.h"

#include <cstdio>
#include <cstdlib>
#include <QFile>
#include <QLabel>
#include <QProcess>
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

double runProbe(const QString& probe, int n) {
    QProcess process;
    QElapsedTimer wall;
    wall.start();
    process.start(QCoreApplication::applicationFilePath(),
                  {"--probe", probe, "--probe-size", QString::number(n)});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qFatal("probe %s failed: %s", qPrintable(probe), process.readAllStandardError().data());
    const double elapsedMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    const double figure = process.readAllStandardOutput().trimmed().toDouble();
    return probe.startsWith("start") ? elapsedMs : figure;
}

// From starting the process to the window on the screen, as the user waits for it: loading
// the program and Qt, the platform, then the window. The probe ends the process at once.
Sample start(int) {
    return {runProbe("start-ours", 0), runProbe("start-floor", 0)};
}

Sample memory(int n) {
    return {runProbe("memory-ours", n), runProbe("memory-floor", n)};
}

// Showing any text first loads the system's font configuration, which a bare widget never
// does; this floor pays it too.
Sample startAgainstText(int) {
    return {runProbe("start-ours", 0), runProbe("start-label", 0)};
}

const Registrar r1({"start until the loaded window is shown",
                    "a bare QWidget of the same size shown", 1.5, false, start});
const Registrar r1text({"(diagnostic) start against a window that shows one label",
                        "a QWidget with one QLabel shown", 1.5, false, startAgainstText});
const Registrar r10({"peak memory growth with all ten lists full", "the strings in QStringLists",
                     4.0, true, memory});

} // namespace

// Lets the first paint happen, prints the time since main began and ends the process at once,
// so that no tear-down counts.
namespace {

[[noreturn]] void shownAfter(const QElapsedTimer& sinceMain) {
    QApplication::processEvents();
    std::printf("%.3f\n", static_cast<double>(sinceMain.nsecsElapsed()) / 1e6);
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

double probe(const QString& name, int n, const QElapsedTimer& sinceMain) {
    if (name == "start-ours") {
        BenchWindow w;
        if (!QTest::qWaitForWindowExposed(&w.window))
            return -1;
        shownAfter(sinceMain);
    }
    if (name == "start-floor") {
        QWidget widget;
        widget.setFixedSize(509, 413);
        widget.show();
        if (!QTest::qWaitForWindowExposed(&widget))
            return -1;
        shownAfter(sinceMain);
    }
    if (name == "start-label") {
        QWidget widget;
        widget.setFixedSize(509, 413);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(6.75);
        widget.setFont(font);
        auto* label = new QLabel(QStringLiteral("lst count"), &widget);
        label->move(8, 16);
        widget.show();
        if (!QTest::qWaitForWindowExposed(&widget))
            return -1;
        shownAfter(sinceMain);
    }
    if (name == "memory-ours") {
        BenchWindow w;
        const double before = statusBytes("VmRSS:");
        unsigned seed = 10;
        for (Control* control : w.window.controls()) {
            if (auto* list = control->as<ListBox>()) {
                list->Clear();
                for (const QString& item : randomTexts(n, ++seed))
                    list->AddItem(item);
            }
        }
        w.settle();
        return statusBytes("VmHWM:") - before;
    }
    if (name == "memory-floor") {
        BenchWindow w;
        const double before = statusBytes("VmRSS:");
        QList<QStringList> lists;
        for (unsigned seed = 11; seed <= 20; ++seed)
            lists << randomTexts(n, seed);
        return statusBytes("VmHWM:") - before;
    }
    return -1;
}

} // namespace quorvane::bench
