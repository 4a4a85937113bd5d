// Runs every operation at several sizes, each repeat beside its floor, and prints for the
// largest size the minimum, median and maximum of ours and of the floor, the ratio of the
// medians and the goal; then the responsiveness rows at full scale. Writes every figure as CSV
// for the plot. Exits with 1 when a row misses its goal.

#include "benchmark.h"
#include "benchwindow.h"

#include <algorithm>
#include <cstdio>
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

using namespace quorvane::bench;

namespace {

// Memory values arrive in bytes and are shown in decimal megabytes: 52,428,800 comes out as
// "52.4". Times are already in milliseconds and are only rounded.
QString figure(double v, bool memory) {
    return memory ? QString::number(v / 1e6, 'f', 1) : QString::number(v, 'f', 1);
}

QString spread(const Stats& s, bool memory) {
    return QString("%1 / %2 / %3 %4")
        .arg(figure(s.min, memory), figure(s.median, memory), figure(s.max, memory),
             memory ? "MB" : "ms");
}

// The row's name, with its size where it is not full scale.
QString rowName(const Result& r) {
    // The number goes in before the name, so a percent sign in the name is not taken for a place
    // marker. The literal 32767 has to stay equal to the last entry of sizes in main(), or
    // full-scale rows would carry a size too.
    return r.n == 32767 ? r.name : QString("(n = %1) %2").arg(r.n).arg(r.name);
}

// Builds one row of the console table. A negative width pads on the right and a positive one on
// the left, so names line up at the left edge and figures at the right. The widths must match
// those of the heading printed in main().
QString line(const Result& r) {
    const bool hasFloor = !r.floorName.isEmpty();
    QString goal = "-";
    QString ratio = hasFloor ? QString::number(r.ratio(), 'f', 2) + "x" : QString("-");
    if (r.kind == Goal::Ratio)
        goal = QString::number(r.goal, 'g', 3) + "x";
    else if (r.kind == Goal::Limit)
        goal = QString::number(r.goal, 'f', 0) + " ms";
    // The diagnostic case is tested first because met() returns true for it, and the row would
    // otherwise claim "yes" for a goal it does not have.
    const QString met = r.kind == Goal::Diagnostic ? "-" : r.met() ? "yes" : "NO";
    return QString("%1 | %2 | %3 | %4 | %5 | %6\n")
        .arg(rowName(r), -60)
        .arg(spread(r.ours, r.memory), 26)
        .arg(hasFloor ? spread(r.floor, r.memory) : QString("-"), 26)
        .arg(ratio, 6)
        .arg(goal, 6)
        .arg(met);
}

// Holds the same figures as line(), plus a column with the floor's name. One arg() call fills all
// seven places in a single pass, so text such as "%1" inside a name stays as it is.
QString markdownRow(const Result& r) {
    const bool hasFloor = !r.floorName.isEmpty();
    QString goal = "-";
    if (r.kind == Goal::Ratio)
        goal = QString::number(r.goal, 'g', 3) + "x";
    else if (r.kind == Goal::Limit)
        goal = QString::number(r.goal, 'f', 0) + " ms";
    // A bare pipe would end the table cell early. The text is taken by value because replace()
    // changes the string it is called on.
    const auto cell = [](QString text) {
        return text.replace(u'|', QLatin1String("\\|"));
    };
    return QString("| %1 | %2 | %3 | %4 | %5 | %6 | %7 |\n")
        .arg(cell(rowName(r)), spread(r.ours, r.memory),
             hasFloor ? spread(r.floor, r.memory) : QString("-"),
             hasFloor ? cell(r.floorName) : QString("-"),
             hasFloor ? QString::number(r.ratio(), 'f', 2) + "x" : QString("-"), goal,
             r.kind == Goal::Diagnostic ? "-"
             : r.met()                  ? "yes"
                                        : "**NO**");
}

// The order of the fields must follow the heading that main() puts at the top of the CSV. Figures
// keep the row's own unit, so memory rows stay in bytes here. A row without a floor leaves the
// ratio empty and a diagnostic row leaves the goal empty, which keeps eleven fields in each line.
QString csvRow(int index, const Result& r) {
    const int n = r.n;
    const auto f = [](double v) {
        return QString::number(v, 'f', 3);
    };
    // The name is quoted so that it may hold commas, and a quote inside it is doubled, as CSV
    // readers expect.
    return QString("%1,\"%2\",%3,%4,%5,%6,%7,%8,%9,%10,%11\n")
        .arg(index)
        .arg(QString(r.name).replace(u'"', QLatin1String("\"\"")))
        .arg(n)
        .arg(f(r.ours.min), f(r.ours.median), f(r.ours.max), f(r.floor.min), f(r.floor.median),
             f(r.floor.max))
        .arg(r.floorName.isEmpty() ? QString() : f(r.ratio()))
        .arg(r.kind == Goal::Diagnostic ? QString() : QString::number(r.goal));
}

} // namespace

int main(int argc, char* argv[]) {
    BenchApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption csvOption("csv", "Write every figure to this CSV file.", "file");
    QCommandLineOption tableOption("table", "Write the table to this file as well.", "file");
    QCommandLineOption markdownOption("markdown", "Write the table as Markdown to this file.",
                                      "file");
    QCommandLineOption repeatOption("repeat", "Repeats per row and size (at least 7).", "count",
                                    "7");
    QCommandLineOption filterOption("only", "Run only rows whose name contains this.", "text");
    QCommandLineOption probeOption("probe", "Run one measurement of its own and print it.", "name");
    QCommandLineOption probeSizeOption("probe-size", "Items a list for the probe.", "n", "0");
    parser.addOptions({csvOption, tableOption, markdownOption, repeatOption, filterOption,
                       probeOption, probeSizeOption});
    parser.process(app);
    // Probe mode prints a single number and leaves before any row runs, so a memory figure is not
    // mixed with what earlier rows allocated. A negative value means failure and becomes exit code
    // 1.
    if (parser.isSet(probeOption)) {
        const double value =
            probe(parser.value(probeOption), parser.value(probeSizeOption).toInt());
        std::printf("%.3f\n", value);
        return value < 0 ? 1 : 0;
    }
    // toInt() gives 0 for text that is not a number, so "abc" and "3" both end up as 7 repeats.
    const int repeat = std::max(7, parser.value(repeatOption).toInt());
    // The order matters: the first size serves as the warm-up, and the last is taken as full scale
    // by judge, by the tables and by the checks.
    const QList<int> sizes{1024, 4096, 16384, 32767};
    const QString only = parser.value(filterOption);

    QString table;
    QString markdown = "| operation (n = 32,767 items a list) | ours: min / median / max | floor: "
                       "min / median / max | what the floor does | ratio of medians | goal | "
                       "met |\n|---|---|---|---|---|---|---|\n";
    QTextStream out(stdout);
    // Flushing after each text lets a long run show its rows as they are finished. The same text
    // is collected for the --table file.
    const auto print = [&](const QString& text) {
        table += text;
        out << text;
        out.flush();
    };
    print(QString("%1 | %2 | %3 | %4 | %5 | %6\n")
              .arg(QString("n = 32767, %1 repeats; min / median / max").arg(repeat), -60)
              .arg("ours", 26)
              .arg("floor", 26)
              .arg("ratio", 6)
              .arg("goal", 6)
              .arg("met"));
    print(QString(138, '-') + "\n");

    QString csv = "index,operation,n,ours_min,ours_median,ours_max,floor_min,floor_median,"
                  "floor_max,ratio,goal\n";
    // Goes up once for each operation, so its four sizes share one number in the CSV, and once for
    // each result of a check.
    int index = 0;
    bool allMet = true;
    // Every size is judged; the table shows full scale and, above it, every size that misses.
    QString missesTable;
    QString missesMarkdown;
    // Uses the value index has at the moment of the call, so index must be raised first. One miss
    // turns allMet false for good. Full-scale results return early because show prints them
    // whether they pass or not; a miss at n = 4096, for example, is kept for the list of misses.
    const auto judge = [&](const Result& result) {
        csv += csvRow(index, result);
        allMet = allMet && result.met();
        if (result.n == sizes.back())
            return;
        if (!result.met()) {
            missesTable += line(result);
            missesMarkdown += markdownRow(result);
        }
    };
    const auto show = [&](const Result& result) {
        print(line(result));
        markdown += markdownRow(result);
    };
    for (const Operation& op : registry()) {
        // The match is case-sensitive, and an empty filter lets everything through. Skipped
        // operations do not use up an index.
        if (!only.isEmpty() && !op.name.contains(only))
            continue;
        ++index;
        (void)op.run(sizes.front()); // warms caches and Qt's first-use set-up
        for (const int n : sizes) {
            std::vector<double> ours;
            std::vector<double> floor;
            for (int r = 0; r < repeat; ++r) {
                // Both sides come from the same call, so entry r of the two vectors belongs to the
                // same repeat.
                const Sample s = op.run(n);
                ours.push_back(s.ours);
                floor.push_back(s.floor);
            }
            // Each side is sorted on its own, so the two minima may come from different repeats,
            // and the ratio compares two medians rather than being the median of the paired
            // ratios.
            const Result result{op.name, op.floorName, Stats::of(ours), Stats::of(floor),
                                op.kind, op.goalAt(n), op.memory,       n};
            judge(result);
            if (n == sizes.back())
                show(result);
        }
    }
    // Checks return finished results with their own statistics and goals, so nothing is warmed up
    // or repeated here. A result for a smaller size still counts towards the exit code, but is
    // shown only when it misses.
    for (const Check& check : checks()) {
        if (!only.isEmpty() && !check.name.contains(only))
            continue;
        for (const Result& result : check.run(sizes.back(), repeat)) {
            ++index;
            judge(result);
            if (result.n == sizes.back())
                show(result);
        }
    }
    // The misses follow the full-scale rows. In the Markdown they are added without the heading,
    // since a line of plain text would break up the table.
    if (!missesTable.isEmpty()) {
        print("\nSmaller sizes that miss their goals:\n" + missesTable);
        markdown += missesMarkdown;
    }
    if (parser.isSet(csvOption)) {
        QFile file(parser.value(csvOption));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(csv.toUtf8());
    }
    if (parser.isSet(tableOption)) {
        QFile file(parser.value(tableOption));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(table.toUtf8());
    }
    if (parser.isSet(markdownOption)) {
        QFile file(parser.value(markdownOption));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(markdown.toUtf8());
    }
    // A miss at a smaller size is enough for exit code 1, even when all full-scale rows pass.
    return allMet ? 0 : 1;
}
