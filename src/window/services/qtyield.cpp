#include "qtyield.h"

#include <chrono>
#include <QCoreApplication>

namespace quorvane {

namespace {

qint64 steadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

QtYield::QtYield()
    : QtYield(steadyNs) {}

QtYield::QtYield(Clock clock)
    : m_clock(std::move(clock)) {}

// The slice counts from the end of the last turn, so that a handler that ran long inside it
// does not make the next call turn the loop again at once.
void QtYield::DoEvents() {
    if (m_turned && m_clock() - m_lastTurn < SliceNs)
        return;
    QCoreApplication::processEvents();
    m_lastTurn = m_clock();
    m_turned = true;
}

} // namespace quorvane
