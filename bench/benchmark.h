#pragma once

#include <functional>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <vector>

namespace quorvane::bench {

// One repeat of an operation measured beside its floor, both in the same run and on the same
// data, so that a busy machine moves the two together.
struct Sample {
    double ours = 0;  // milliseconds, or bytes for a memory row
    double floor = 0; // the same unit
};

// The spread of the repeats of one figure.
struct Stats {
    double min = 0;
    double median = 0;
    double max = 0;
    static Stats of(std::vector<double> values);
};

// How a row is judged.
enum class Goal {
    Ratio,      // median of ours / median of the floor at most the goal
    Limit,      // median of ours at most the goal, in the row's unit
    Diagnostic, // printed beside the others, judges nothing
};

// One printed row: a figure of ours, the floor's where the row has one, and the goal.
struct Result {
    QString name;
    QString floorName; // empty: no floor
    Stats ours;
    Stats floor;
    Goal kind = Goal::Ratio;
    double goal = 0;
    bool memory = false; // bytes, not milliseconds
    int n = 32767;       // items a list

    double ratio() const;
    bool met() const;
};

// An operation timed at every size of the growth plot.
struct Operation {
    QString name;
    QString floorName;
    Goal kind;
    double goal; // at n of 4,096 and more
    bool memory = false;
    std::function<Sample(int n)> run;
    double smallGoal = 0; // at n = 1,024 where not 0

    double goalAt(int n) const { return n <= 1024 && smallGoal > 0 ? smallGoal : goal; }
};

// The goal of a row with a fair floor, at every n; a row may name a stricter one.
inline constexpr double RatioGoal = 1.25;
inline constexpr double SmallRatioGoal = RatioGoal;

// Alternates which side of a pair runs first from one repeat to the next, so that neither
// always finds the caches and the allocator warm.
bool floorFirst();
// Lets what the first side left (layouts, paints, deferred deletes) run before the second.
void settleBetweenSides();
template <class Ours, class Floor> Sample measurePair(Ours&& ours, Floor&& floor) {
    Sample s;
    if (floorFirst()) {
        s.floor = floor();
        settleBetweenSides();
        s.ours = ours();
    } else {
        s.ours = ours();
        settleBetweenSides();
        s.floor = floor();
    }
    return s;
}

std::vector<Operation>& registry();

// A ratio row is judged at 1,024 items a list by SmallRatioGoal unless it names its own.
struct Registrar {
    explicit Registrar(Operation op) {
        if (op.kind == Goal::Ratio && op.smallGoal == 0)
            op.smallGoal = SmallRatioGoal;
        registry().push_back(std::move(op));
    }
};

// A group of rows measured at full scale only; it runs its own repeats.
struct Check {
    QString name; // for --only
    std::function<std::vector<Result>(int n, int repeats)> run;
};

std::vector<Check>& checks();

struct CheckRegistrar {
    explicit CheckRegistrar(Check check) { checks().push_back(std::move(check)); }
};

template <class F> double timeMs(F&& body) {
    QElapsedTimer timer;
    timer.start();
    body();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Runs one measurement that needs a process of its own.
double probe(const QString& name, int n);

// Texts of the given count, distinct unless said otherwise, in random order from a fixed seed.
QStringList randomTexts(int n, unsigned seed = 1);

} // namespace quorvane::bench
