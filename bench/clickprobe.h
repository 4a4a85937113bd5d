#pragma once

// Clicks posted from another thread while the window works, and how long each waited: the
// rows that show whether the window still answers within a frame.

#include "benchmark.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <thread>
#include <vector>

namespace quorvane::bench {

inline qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// At least this many clicks make a latency row, so that its 99th percentile is not its
// maximum.
inline constexpr std::size_t MinClicks = 200;

inline std::vector<Result> latencyRows(const QString& what, std::vector<double> latencies,
                                       int actions, const QString& kind = QStringLiteral("loads")) {
    const QString name =
        QString("%1 (%2 clicks in %3 %4)").arg(what).arg(latencies.size()).arg(actions).arg(kind);
    const auto one = [](double v) {
        return Stats{v, v, v};
    };
    return {{name + ": p50", {}, one(percentile(latencies, 0.50)), {}, Goal::Diagnostic, 0},
            {name + ": p99", {}, one(percentile(latencies, 0.99)), {}, Goal::Limit, 16}};
}

// One click posted from another thread a moment after a press began, and when it was
// answered.
class OneClick {
public:
    explicit OneClick(QPushButton& target)
        : m_target(&target) {
        m_connection = QObject::connect(&target, &QPushButton::clicked, &target, [this] {
            if (m_posted >= 0 && m_answered < 0)
                m_answered = nowNs();
        });
    }
    ~OneClick() {
        if (m_thread.joinable())
            m_thread.join();
        QObject::disconnect(m_connection);
    }
    // Posts the click after the delay; the events are made here, on the window's thread.
    void postAfter(std::chrono::microseconds delay) {
        const QPointF at(m_target->rect().center());
        const QPointF global(m_target->mapToGlobal(m_target->rect().center()));
        auto* press = new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier);
        auto* release = new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                        Qt::NoButton, Qt::NoModifier);
        m_thread = std::thread([this, delay, press, release] {
            std::this_thread::sleep_for(delay);
            m_posted = nowNs();
            QCoreApplication::postEvent(m_target, press);
            QCoreApplication::postEvent(m_target, release);
        });
    }
    void join() {
        if (m_thread.joinable())
            m_thread.join();
    }
    qint64 posted() const { return m_posted; }
    qint64 answered() const { return m_answered; }

private:
    QPushButton* m_target;
    QMetaObject::Connection m_connection;
    std::thread m_thread;
    std::atomic<qint64> m_posted{-1};
    qint64 m_answered = -1;
};

} // namespace quorvane::bench
