// Runs every operation at several sizes and prints, for the largest, the table of our time,
// the floor's time, their ratio and the goal. Writes all figures as CSV for the plot.

#include "benchmark.h"

#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QRandomGenerator>
#include <QTextStream>

namespace quorvane::bench {

std::vector<Operation>& registry() {
    static std::vector<Operation> operations;
    return operations;
}

QStringList randomTexts(int n, unsigned seed) {
    QRandomGenerator random(seed);
    QStringList texts;
    texts.reserve(n);
    for (int i = 0; i < n; ++i) {
        QString text;
        const int length = 6 + static_cast<int>(random.bounded(14));
        for (int k = 0; k < length; ++k)
            text += QChar(u'a' + static_cast<char16_t>(random.bounded(26)));
        texts << text + QString::number(i);
    }
    return texts;
}

} // namespace quorvane::bench

using namespace quorvane::bench;

int main(int argc, char* argv[]) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption csvOption("csv", "Write every figure to this CSV file.", "file");
    QCommandLineOption repeatOption("repeat", "Runs per size; the fastest counts.", "count", "3");
    QCommandLineOption filterOption("only", "Run only operations whose name contains this.",
                                    "text");
    QCommandLineOption probeOption("probe", "Run one measurement of its own and print it.", "name");
    QCommandLineOption probeSizeOption("probe-size", "Items a list for the probe.", "n", "0");
    parser.addOptions({csvOption, repeatOption, filterOption, probeOption, probeSizeOption});
    parser.process(app);
    if (parser.isSet(probeOption)) {
        const double figure =
            probe(parser.value(probeOption), parser.value(probeSizeOption).toInt(), sinceMain);
        std::printf("%.3f\n", figure);
        return figure < 0 ? 1 : 0;
    }
    const int repeat = std::max(1, parser.value(repeatOption).toInt());
    const QList<int> sizes{1024, 4096, 16384, 32767};

    QString csv = "index,operation,n,ours,floor,ratio,goal\n";
    int index = 0;
    QTextStream out(stdout);
    out << QString("%1 | %2 | %3 | %4 | %5 | %6\n")
               .arg("operation (n = 32767)", -58)
               .arg("ours", 11)
               .arg("floor", 11)
               .arg("ratio", 6)
               .arg("goal", 6)
               .arg("met");
    out << QString(110, '-') << "\n";
    out.flush();
    bool allMet = true;
    for (const Operation& op : registry()) {
        if (parser.isSet(filterOption) && !op.name.contains(parser.value(filterOption)))
            continue;
        ++index;
        if (!op.memory)
            (void)op.run(sizes.front()); // warms caches and Qt's first-use set-up
        for (const int n : sizes) {
            // The run whose ratio is the median stands for the size: its two times and its
            // ratio, all from the same run.
            std::vector<Sample> samples;
            for (int r = 0; r < (op.memory ? 1 : repeat); ++r)
                samples.push_back(op.run(n));
            const auto ratioOf = [](const Sample& s) {
                return s.ours / std::max(s.floor, 1e-9);
            };
            std::sort(samples.begin(), samples.end(),
                      [&](const Sample& a, const Sample& b) { return ratioOf(a) < ratioOf(b); });
            const Sample best = samples[samples.size() / 2];
            const double ratio = ratioOf(best);
            csv += QString("%1,\"%2\",%3,%4,%5,%6,%7\n")
                       .arg(index)
                       .arg(op.name)
                       .arg(n)
                       .arg(best.ours, 0, 'f', 3)
                       .arg(best.floor, 0, 'f', 3)
                       .arg(ratio, 0, 'f', 3)
                       .arg(op.goal);
            if (n != sizes.back())
                continue;
            const bool met = ratio <= op.goal;
            allMet = allMet && met;
            const auto figure = [&](double v) {
                return op.memory ? QString("%1 MB").arg(v / 1e6, 0, 'f', 1)
                                 : QString("%1 ms").arg(v, 0, 'f', 1);
            };
            out << QString("%1 | %2 | %3 | %4 | %5 | %6\n")
                       .arg(op.name, -58)
                       .arg(figure(best.ours), 11)
                       .arg(figure(best.floor), 11)
                       .arg(QString::number(ratio, 'f', 2) + "x", 6)
                       .arg(QString::number(op.goal, 'f', 1) + "x", 6)
                       .arg(met ? "yes" : "NO");
            out.flush();
        }
    }
    if (parser.isSet(csvOption)) {
        QFile file(parser.value(csvOption));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(csv.toUtf8());
    }
    return allMet ? 0 : 1;
}
