#pragma once

#include <functional>
#include <QElapsedTimer>
#include <QString>
#include <vector>

namespace quorvane::bench {

// One operation measured beside its floor, both in the same run and on the same data, so
// that a busy machine moves the two together and the ratio stays.
struct Sample {
    double ours = 0;  // milliseconds, or bytes for a memory row
    double floor = 0; // the same unit
};

struct Operation {
    QString name;
    QString floorName;
    double goal;         // the ratio ours / floor must not exceed
    bool memory = false; // values are bytes, measured once
    std::function<Sample(int n)> run;
};

std::vector<Operation>& registry();

struct Registrar {
    explicit Registrar(Operation op) { registry().push_back(std::move(op)); }
};

// Runs body and returns its wall time in milliseconds.
template <class F> double timeMs(F&& body) {
    QElapsedTimer timer;
    timer.start();
    body();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Runs one measurement that needs a process of its own; sinceMain started as main began.
double probe(const QString& name, int n, const QElapsedTimer& sinceMain);

// Texts of the given count, distinct unless said otherwise, in random order from a fixed seed.
QStringList randomTexts(int n, unsigned seed = 1);

} // namespace quorvane::bench
