/*
 * Holds the lists of operations and checks, the statistics that judge them and the pacing of
 * paired measurements. Registrar objects fill the lists, the main program walks through them, and
 * measurePair asks floorFirst() for the order and calls settleBetweenSides() between the sides.
 * The repeats then pass through Stats::of() into a Result.
 */
#include "benchmark.h"

#include <algorithm>
#include <QCoreApplication>
#include <QEvent>

namespace quorvane::bench {

// A static inside the function is built on first use, so registrars in other source files can add
// to it during start-up in whatever order they run.
std::vector<Operation>& registry() {
    static std::vector<Operation> operations;
    return operations;
}

namespace {
int pairsMeasured = 0;
} // namespace

// One counter serves all operations: the first call answers false, the second true, and so on.
bool floorFirst() {
    return pairsMeasured++ % 2 == 1;
}

void settleBetweenSides() {
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 30) {
        // processEvents() alone does not deliver deferred deletes, so they are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

std::vector<Check>& checks() {
    static std::vector<Check> all;
    return all;
}

Stats Stats::of(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    // An even count averages the middle two: 1, 2, 3, 4 gives 2.5.
    const double median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
    return {values.front(), median, values.back()};
}

double Result::ratio() const {
    // The lower bound avoids dividing by zero when the floor's median is 0.
    return ours.median / std::max(floor.median, 1e-9);
}

bool Result::met() const {
    switch (kind) {
    case Goal::Ratio:
        return ratio() <= goal;
    case Goal::Limit:
        return ours.median <= goal;
    case Goal::Diagnostic:
        return true;
    }
    return true;
}

// A xorshift generator: the set-up of a full window makes millions of letters.
QStringList randomTexts(int n, unsigned seed) {
    // Adding 1 keeps seed 0 from giving a zero state, which a xorshift never leaves.
    quint64 state = 0x9E3779B97F4A7C15ULL * (seed + 1);
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    QStringList texts;
    texts.reserve(n);
    for (int i = 0; i < n; ++i) {
        quint64 bits = next();
        const int length = 6 + static_cast<int>(bits % 14);
        QString text(length, Qt::Uninitialized);
        for (int k = 0; k < length; ++k) {
            // Each letter uses 5 bits, so twelve take 60 of the 64 before a new number is drawn.
            if (k % 12 == 0)
                bits = next();
            text[k] = QChar(u'a' + static_cast<char16_t>((bits >> (5 * (k % 12))) % 26));
        }
        // The letters hold no digits, so the appended index makes each text distinct.
        texts << text + QString::number(i);
    }
    return texts;
}

} // namespace quorvane::bench
