#include "qtyield.h"

#include <chrono>
#include <QAbstractEventDispatcher>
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

// The dispatcher wakes for every turn of the loop, nested ones included.
QtYield::QtYield(Clock clock)
    : m_clock(std::move(clock))
    , m_lastTurn(m_clock()) {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        m_awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake,
                                   [this] { m_lastTurn = m_clock(); });
}

QtYield::~QtYield() {
    QObject::disconnect(m_awake);
}

// The slice counts from the end of the last turn, so that a handler that ran long inside it
// does not make the next call turn the loop again at once.
void QtYield::DoEvents() {
    if (m_clock() - m_lastTurn < SliceNs)
        return;
    QCoreApplication::processEvents();
    m_lastTurn = m_clock();
}

} // namespace quorvane
