// Preloaded into a program whose start is measured (LD_PRELOAD): once the first message box
// has painted, prints the monotonic clock in nanoseconds and ends the process at once, so that
// neither the rest of the program nor its tear-down counts. The same witness ends the program
// and its floor alike.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

class PaintWitness final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_seen && qobject_cast<QMessageBox*>(watched)) {
            m_seen = true;
            // After the whole paint of the box and its children, which this event starts.
            QTimer::singleShot(0, [] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("%lld\n",
                            static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

void watch() {
    qApp->installEventFilter(new PaintWitness);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watch)
