#pragma once

#include "yield.h"

#include <functional>
#include <QMetaObject>
#include <QtGlobal>

namespace quorvane {

// DoEvents on Qt's event loop, by time slice: a call runs the waiting events only once a slice
// has passed since the loop last had a turn (here or in the application's own loop), and
// returns at once otherwise. Loops that yield after every line of a file then pay a few turns
// of the loop a frame instead of one a line (a turn costs more than adding the line), while a
// click or "Clear" is still handled within a slice; a load shorter than a slice turns it not
// at all, as the click that started it has just been handled.
//
// Reading the clock costs about as much as adding a short line, so calls that come fast read
// it only every so many calls: the stride doubles while a stride's calls take well under a
// slice and goes back to one once they do not, which keeps a turn at most an eighth of a
// slice late and a slow caller checking at every call.
class QtYield final : public Yield {
public:
    // Nanoseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;
    static constexpr qint64 SliceNs = 4'000'000;

    QtYield();
    explicit QtYield(Clock clock);
    ~QtYield() override;
    QtYield(const QtYield&) = delete;
    QtYield& operator=(const QtYield&) = delete;

    void DoEvents() override;

private:
    Clock m_clock;
    qint64 m_lastTurn;
    qint64 m_lastRead;
    int m_stride = 1;
    int m_untilRead = 1;
    QMetaObject::Connection m_awake;
};

} // namespace quorvane
