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
    , m_lastTurn(m_clock())
    , m_lastRead(m_lastTurn) {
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
    if (--m_untilRead > 0)
        return;
    const qint64 now = m_clock();
    constexpr int MaxStride = 64;
    if (now - m_lastRead < SliceNs / 16 && m_stride < MaxStride)
        m_stride *= 2;
    else if (now - m_lastRead >= SliceNs / 16)
        m_stride = 1;
    m_lastRead = now;
    m_untilRead = m_stride;
    if (now - m_lastTurn < SliceNs)
        return;
    QCoreApplication::processEvents();
    m_lastTurn = m_clock();
    m_lastRead = m_lastTurn;
}

} // namespace quorvane
