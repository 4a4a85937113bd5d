// Start-up and memory, each measured in a fresh process of its own so that nothing an earlier
// measurement loaded or allocated counts.

#include "benchmark.h"
#include "benchundo.h"
#include "benchwindow.h"
#include "windowdesign.h"

#include <algorithm>
#include <ctime>
#include <QFile>
#include <QProcess>
#include <QStringListModel>
#include <QTemporaryDir>
#include <sched.h>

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

// The figure a probe printed.
double runProbe(const QString& probe, int n) {
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
                  {"--probe", probe, "--probe-size", QString::number(n)});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        qFatal("probe %s failed: %s", qPrintable(probe), process.readAllStandardError().data());
    return process.readAllStandardOutput().trimmed().toDouble();
}

// The design table as the start floor reads it: the window's size, then one control a line.
void writeControls(const QString& path) {
    QString text =
        QString("%1\t%2\n").arg(WindowDesign::clientWidth).arg(WindowDesign::clientHeight);
    using Kind = ControlDesign::Kind;
    for (const ControlDesign& design : WindowDesign::controls()) {
        const char* kind = nullptr;
        switch (design.kind) {
        case Kind::Frame:
            kind = "frame";
            break;
        case Kind::Box:
            kind = "box";
            break;
        case Kind::CommandButton:
            kind = "button";
            break;
        case Kind::Label:
            kind = "label";
            break;
        case Kind::TextBox:
            kind = "text";
            break;
        case Kind::ListBox:
            kind = "list";
            break;
        case Kind::CommonDialog:
            continue;
        }
        const auto field = [](QString value) {
            return value.replace(u'\t', u' ').replace(u'\n', u' ');
        };
        text += QStringList{kind,
                            design.name,
                            design.container,
                            QString::number(design.left),
                            QString::number(design.top),
                            QString::number(design.width),
                            QString::number(design.height),
                            field(design.caption),
                            field(design.toolTip),
                            field(design.items.join(QChar(0x1f)))}
                    .join(u'\t') +
                u'\n';
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<qint64>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from starting the program until the preloaded witness saw its greeting painted.
// The program's per-user folders lie in scratch, so that its recovery looks at no one's files.
double startOf(const QString& program, const QStringList& arguments, const QString& scratch) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", QStringLiteral(QUORVANE_START_WITNESS));
    for (const char* folder : {"XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
        environment.insert(folder, scratch + "/" + folder);
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    const qint64 before = monotonicNs();
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qFatal("%s did not paint its greeting", qPrintable(program));
    bool ok = false;
    const qint64 painted = process.readAllStandardOutput().trimmed().toLongLong(&ok);
    if (!ok)
        qFatal("%s gave no time", qPrintable(program));
    return static_cast<double>(painted - before) / 1e6;
}

// The bench's thread, and so every process it starts, on the one CPU it is on, for the
// lifetime of the object. On a machine shared with other work (a virtual one above all) the
// CPUs differ in speed from moment to moment: starts placed on different ones moved this row
// by a fifth either way from one run to the next, more than the difference it measures.
class OnOneCpu {
public:
    OnOneCpu() {
        CPU_ZERO(&m_before);
        const int cpu = sched_getcpu();
        if (cpu < 0 || sched_getaffinity(0, sizeof m_before, &m_before) != 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        m_pinned = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~OnOneCpu() {
        if (m_pinned)
            (void)sched_setaffinity(0, sizeof m_before, &m_before);
    }
    OnOneCpu(const OnOneCpu&) = delete;
    OnOneCpu& operator=(const OnOneCpu&) = delete;

private:
    cpu_set_t m_before;
    bool m_pinned = false;
};

std::vector<Result> start(int, int repeats) {
    // The program and its floor alike, each start on the same CPU.
    const OnOneCpu oneCpu;
    QTemporaryDir scratch;
    const QString controls = scratch.filePath("controls.tsv");
    writeControls(controls);
    const QString program = QStringLiteral(QUORVANE_PROGRAM);
    const QString floor = QStringLiteral(QUORVANE_START_FLOOR);
    std::vector<double> ours, plain, box;
    // A start of each first, so that both find the libraries in the page cache.
    (void)startOf(program, {}, scratch.path());
    (void)startOf(floor, {controls}, scratch.path());
    for (int r = 0; r < std::max(repeats, 15); ++r) {
        // Each pair in both orders across the repeats.
        if (r % 2 == 1)
            plain.push_back(startOf(floor, {controls}, scratch.path()));
        ours.push_back(startOf(program, {}, scratch.path()));
        if (r % 2 == 0)
            plain.push_back(startOf(floor, {controls}, scratch.path()));
        box.push_back(startOf(floor, {"--box-only"}, scratch.path()));
    }
    return {{"start of the program to its greeting painted, recovery included",
             "a plain Qt program that links nothing of ours: the same controls at the same places "
             "and font (group boxes, frames, labels, buttons, line edits, list views over "
             "QStringListModels with the same items, tooltips), Qt's translations loaded, then the "
             "same QMessageBox shown; both timed from the process start to the box's paint",
             Stats::of(ours), Stats::of(plain), Goal::Ratio, 1.05},
            {"(diagnostic) start against the greeting box alone",
             "the same plain program showing only the QMessageBox, no controls", Stats::of(ours),
             Stats::of(box), Goal::Diagnostic, 0}};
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

// Named as its row begins, for --only.
const CheckRegistrar c1({"start of the program to its greeting painted", start});
const Registrar r10({"peak memory growth with all ten lists full against their texts",
                     "the raw UTF-16 bytes of the texts of the ten lists (2 bytes a character)",
                     Goal::Ratio, RatioGoal, true, memoryAgainstText});
const Registrar r10qt({"(diagnostic) peak memory growth against plain Qt",
                       "the same strings in ten QStringListModels shown in QListViews",
                       Goal::Diagnostic, 0, true, memory});

} // namespace

double probe(const QString& name, int n) {
    if (const std::optional<double> value = historyProbe(name, n))
        return *value;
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
