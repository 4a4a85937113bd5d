// How the window answers while it works: the delay of a click during a long load, and for
// every button the longest time the event loop gets no turn.

#include "benchmark.h"
#include "benchwindow.h"
#include "clickprobe.h"
#include "windowdesign.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <QAbstractItemView>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <random>
#include <thread>
#include <vector>

namespace quorvane::bench {
namespace {

// Clicks a button from another thread, as a user's clicks arrive: at any moment of the
// event loop's work, one at a time, a fraction of a millisecond to two after the previous
// one was handled. The events are made beforehand on the window's thread (making one touches
// the pointing device's state, which is not thread-safe); the thread only posts them.
class ClickPoster {
public:
    explicit ClickPoster(QPushButton& target)
        : m_target(&target) {
        const QPointF at(target.rect().center());
        const QPointF global(target.mapToGlobal(target.rect().center()));
        for (int i = 0; i < Capacity; ++i) {
            m_events[i][0] = new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                             Qt::LeftButton, Qt::NoModifier);
            m_events[i][1] = new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                             Qt::NoButton, Qt::NoModifier);
        }
        m_connection =
            QObject::connect(&target, &QPushButton::clicked, &target, [this] { handled(); });
    }
    ~ClickPoster() {
        stop();
        QObject::disconnect(m_connection);
        for (int i = m_used; i < Capacity; ++i) {
            delete m_events[i][0];
            delete m_events[i][1];
        }
    }

    void start() {
        m_stop = false;
        m_thread = std::thread([this] { run(); });
    }
    void stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool outstanding() const { return m_posted.load() >= 0; }
    std::vector<double> latencies; // milliseconds, from posting to the handler

private:
    static constexpr int Capacity = 4000;

    void handled() {
        const qint64 posted = m_posted.exchange(-1);
        if (posted >= 0)
            latencies.push_back(static_cast<double>(nowNs() - posted) / 1e6);
    }
    void run() {
        std::mt19937 random(7);
        std::uniform_int_distribution<int> pauseUs(200, 2000);
        while (!m_stop && m_used < Capacity) {
            if (outstanding()) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                continue;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(pauseUs(random)));
            if (m_stop)
                break;
            m_posted = nowNs();
            QCoreApplication::postEvent(m_target, m_events[m_used][0]);
            QCoreApplication::postEvent(m_target, m_events[m_used][1]);
            ++m_used;
        }
    }

    QPushButton* m_target;
    QMouseEvent* m_events[Capacity][2];
    QMetaObject::Connection m_connection;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_posted{-1};
    std::atomic<int> m_used{0};
};

// One typed-path load of path into the emptied List2 while "horizontal scroll bar" is
// clicked; the latencies of the clicks that were answered.
std::vector<double> clicksDuringLoad(BenchWindow& w, const QString& path) {
    w.list("List2").Clear();
    w.lineEdit("Text2").setText(path);
    w.settle();
    ClickPoster poster(w.button("Command18"));
    poster.start();
    click(w.button("Command10"));
    poster.stop();
    while (poster.outstanding())
        QCoreApplication::processEvents();
    return poster.latencies;
}

// Clicks on "horizontal scroll bar" (List7 only, a few items) during a typed-path load of n
// lines into List2, load after load until enough clicks were answered.
std::vector<Result> clickLatency(int n, int repeats) {
    std::vector<double> latencies;
    int loads = 0;
    while (loads < repeats || latencies.size() < MinClicks) {
        ++loads;
        BenchWindow w;
        const QString path = w.dir.filePath("items.lst");
        writeLines(path, randomTexts(n));
        const std::vector<double> answered = clicksDuringLoad(w, path);
        if (w.list("List2").ListCount() != n)
            qFatal("the load with clicks gave %d items", int(w.list("List2").ListCount()));
        latencies.insert(latencies.end(), answered.begin(), answered.end());
    }
    return latencyRows(QString("click during a typed-path load of %1 lines").arg(n), latencies,
                       loads);
}

// A click on "horizontal scroll bar" at a random moment during "Load previous saved saved"
// with all ten lists full, which does not yield: the click waits for the end of the load.
// Only clicks posted while the load ran count.
std::vector<Result> clickDuringFormStateLoad(int n, int repeats) {
    BenchWindow w;
    w.fillAll(n);
    w.save();
    std::mt19937 random(11);
    std::vector<double> latencies;
    int loads = 0;
    double longest = 0;
    while (loads < repeats || latencies.size() < MinClicks) {
        if (loads > 20 * static_cast<int>(MinClicks))
            qFatal("too few clicks landed during the form-state load");
        ++loads;
        // Emptied as a user would, so that the undo history holds what it holds in a session.
        click(w.button("Command17"));
        w.settle();
        OneClick one(w.button("Command18"));
        // Within the load as long as it has lasted so far (16 ms before the first).
        const int span = std::max(1000, static_cast<int>(longest * 1000));
        one.postAfter(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, span)(random)));
        const qint64 start = nowNs();
        click(w.button("Command21"));
        const qint64 end = nowNs();
        longest = std::max(longest, static_cast<double>(end - start) / 1e6);
        one.join();
        while (one.answered() < 0)
            QCoreApplication::processEvents();
        if (one.posted() < end)
            latencies.push_back(static_cast<double>(one.answered() - one.posted()) / 1e6);
    }
    for (const QString& name : listNames()) {
        if (w.list(name).ListCount() != n)
            qFatal("the form-state load gave %d items", int(w.list(name).ListCount()));
    }
    return latencyRows(
        QString("click during \"Load previous saved saved\" with ten lists of %1").arg(n),
        latencies, loads);
}

// Lines of 65,536 characters, the longest an item may be.
constexpr int LongLines = 4096;
constexpr int LongLineLength = 65536;

void writeLongLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray line(LongLineLength + 2, 'x');
    line[LongLineLength] = '\r';
    line[LongLineLength + 1] = '\n';
    for (int i = 0; i < LongLines; ++i) {
        const QByteArray number = QByteArray::number(i);
        std::copy(number.begin(), number.end(), line.begin());
        if (file.write(line) != line.size())
            qFatal("cannot write %s", qPrintable(path));
    }
}

// The typed-path load of long lines in the window, from the click until List2 is painted with
// all of them, against the same routine into a list without a window; and clicks on
// "horizontal scroll bar" during it.
std::vector<Result> longLines(int, int repeats) {
    std::vector<double> window, routine, windowAgain, read, latencies;
    int loads = 0;
    QTemporaryDir dir;
    const QString path = dir.filePath("long.lst");
    writeLongLines(path);
    for (int r = 0; r < repeats; ++r) {
        const auto inWindow = [&] {
            BenchWindow w;
            w.list("List2").Clear();
            w.lineEdit("Text2").setText(path);
            w.settle();
            const double ms = w.press("Command10", {{"List2", LongLines}});
            if (w.list("List2").ListCount() != LongLines)
                qFatal("the long-line load gave %d items", int(w.list("List2").ListCount()));
            return ms;
        };
        // Read in pieces as a careful reader of a large file does, decoded as Latin-1 and
        // each line kept as a QString.
        const auto alone = [&] {
            return timeMs([&] {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    qFatal("cannot read %s", qPrintable(path));
                QStringList lines;
                QString pending;
                for (QByteArray piece = file.read(1 << 20); !piece.isEmpty();
                     piece = file.read(1 << 20)) {
                    pending += QString::fromLatin1(piece);
                    qsizetype from = 0;
                    for (qsizetype end = pending.indexOf(u"\r\n"); end >= 0;
                         end = pending.indexOf(u"\r\n", from)) {
                        lines << pending.sliced(from, end - from);
                        from = end + 2;
                    }
                    pending.remove(0, from);
                }
                if (lines.size() != LongLines)
                    qFatal("the floor read %d long lines", int(lines.size()));
            });
        };
        // The bytes alone, read in pieces into one buffer and their line ends counted.
        const auto bytes = [&] {
            return timeMs([&] {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    qFatal("cannot read %s", qPrintable(path));
                qsizetype lines = 0;
                std::vector<char> piece(1 << 20);
                for (qint64 got = file.read(piece.data(), qint64(piece.size())); got > 0;
                     got = file.read(piece.data(), qint64(piece.size())))
                    lines += std::count(piece.data(), piece.data() + got, '\n');
                if (lines != LongLines)
                    qFatal("the byte read found %d long lines", int(lines));
            });
        };
        const Sample s = measurePair(inWindow, alone);
        window.push_back(s.ours);
        routine.push_back(s.floor);
        const Sample limit = measurePair(inWindow, bytes);
        windowAgain.push_back(limit.ours);
        read.push_back(limit.floor);
    }
    while (loads < repeats || latencies.size() < MinClicks) {
        ++loads;
        BenchWindow w;
        const std::vector<double> answered = clicksDuringLoad(w, path);
        latencies.insert(latencies.end(), answered.begin(), answered.end());
    }
    std::vector<Result> rows{
        {QString("typed-path load of %1 lines of %2 characters into the "
                 "visible List2")
             .arg(LongLines)
             .arg(LongLineLength),
         "the file read with QFile in pieces of 1 MiB, decoded with "
         "QString::fromLatin1, split at CR LF and each line kept in a "
         "QStringList; no window",
         Stats::of(window), Stats::of(routine), Goal::Ratio, 2.0},
        {QString("(limit) the load of %1 long lines against reading its "
                 "bytes")
             .arg(LongLines),
         "the file read with QFile into one buffer of 1 MiB and its line "
         "ends counted, nothing decoded, stored or shown: what no load can beat",
         Stats::of(windowAgain), Stats::of(read), Goal::Diagnostic, 0}};
    for (Result& row : latencyRows(QString("click during the load of %1 long lines").arg(LongLines),
                                   latencies, loads))
        rows.push_back(row);
    return rows;
}

// Notes the longest gap between two turns of the event loop: a posted event that posts itself
// again comes once every pass.
class Heartbeat final : public QObject {
public:
    static constexpr QEvent::Type Beat = static_cast<QEvent::Type>(QEvent::User + 41);

    void start() {
        m_on = true;
        m_last = nowNs();
        m_longest = 0;
        QCoreApplication::postEvent(this, new QEvent(Beat));
    }
    double stopMs() {
        beat();
        m_on = false;
        QCoreApplication::removePostedEvents(this, Beat);
        return static_cast<double>(m_longest) / 1e6;
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != Beat)
            return QObject::event(event);
        if (m_on) {
            beat();
            QCoreApplication::postEvent(this, new QEvent(Beat));
        }
        return true;
    }

private:
    void beat() {
        const qint64 now = nowNs();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }

    bool m_on = false;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Runs the event loop until every list shows its items, then 30 ms more: whatever the
// program does after the handler (layouts, paints) is part of the press.
void runUntilShown(BenchWindow& w) {
    QElapsedTimer timer;
    timer.start();
    qint64 shownAt = -1;
    while (shownAt < 0 || timer.elapsed() - shownAt < 30) {
        QCoreApplication::processEvents();
        if (shownAt >= 0)
            continue;
        bool shown = true;
        for (const QString& name : listNames())
            shown = shown && w.view(name).model()->rowCount() == w.list(name).ListCount();
        if (shown)
            shownAt = timer.elapsed();
        if (timer.elapsed() > 60000)
            qFatal("a list never showed its items");
    }
}

struct Press {
    QString button;
    std::function<void(BenchWindow& w, int n)> setUp;
};

QStringList halfRepeats(int n) {
    QStringList texts = randomTexts(n / 2 + n % 2);
    for (int i = 0; texts.size() < n; ++i)
        texts << texts.at(i);
    return texts;
}

const std::vector<Press>& presses() {
    static const std::vector<Press> all{
        {"Command1",
         [](BenchWindow& w, int n) {
             w.fill("list1", randomTexts(n));
         }},
        {"Command2",
         [](BenchWindow& w, int n) {
             w.fill("list1", randomTexts(n));
             w.list("list1").setListIndex(static_cast<ListBox::Index>(n / 2));
         }},
        {"Command3",
         [](BenchWindow& w, int n) {
             w.fill("list1", randomTexts(n));
         }},
        {"Command5",
         [](BenchWindow& w, int n) {
             w.fill("list1", halfRepeats(n));
         }},
        {"Command6",
         [](BenchWindow& w, int n) {
             w.fill("list1", randomTexts(n - 1));
             w.lineEdit("Text1").setText("typed text");
         }},
        {"Command4",
         [](BenchWindow& w, int n) {
             w.fill("List2", randomTexts(n));
             w.dialogs.script << w.dir.filePath("saved.lst");
         }},
        {"Command7",
         [](BenchWindow& w, int n) {
             QStringList lines = randomTexts(n);
             for (QString& line : lines)
                 line += "@mailbox.example";
             writeLines(w.dir.filePath("mail.lst"), lines);
             w.dialogs.script << w.dir.filePath("mail.lst");
         }},
        {"Command8",
         [](BenchWindow& w, int n) {
             w.fill("List2", randomTexts(n));
         }},
        {"Command9",
         [](BenchWindow& w, int n) {
             w.fill("List2", randomTexts(n));
             w.lineEdit("Text2").setText(w.dir.filePath("typed.lst"));
         }},
        {"Command10",
         [](BenchWindow& w, int n) {
             writeLines(w.dir.filePath("items.lst"), randomTexts(n));
             w.lineEdit("Text2").setText(w.dir.filePath("items.lst"));
         }},
        {"Command11",
         [](BenchWindow& w, int n) {
             w.fill("List3", randomTexts(n - 1, 3));
             w.fill("List4", randomTexts(n - 1, 4));
             w.lineEdit("Text3").setText("left");
             w.lineEdit("Text4").setText("right");
         }},
        {"Command12",
         [](BenchWindow& w, int n) {
             w.fill("List3", randomTexts(n, 3));
             w.fill("List4", randomTexts(n, 4));
             w.dialogs.script << w.dir.filePath("pairs.txt");
         }},
        {"Command13",
         [](BenchWindow& w, int n) {
             const QStringList left = randomTexts(n, 3);
             const QStringList right = randomTexts(n, 4);
             QStringList lines;
             for (int i = 0; i < n; ++i)
                 lines << left[i] + ":" + right[i];
             writeLines(w.dir.filePath("load.txt"), lines);
             w.dialogs.script << w.dir.filePath("load.txt");
         }},
        {"Command14",
         [](BenchWindow& w, int n) {
             w.fill("List3", randomTexts(n, 3));
             w.fill("List4", randomTexts(n, 4));
         }},
        {"Command15",
         [](BenchWindow& w, int n) {
             w.fill("List3", randomTexts(n, 3));
             w.fill("List4", randomTexts(n, 4));
         }},
        {"Command16",
         [](BenchWindow& w, int n) {
             w.fill("List5", randomTexts(n));
             w.lineEdit("Text5").setText(QString());
         }},
        {"Command17",
         [](BenchWindow& w, int n) {
             w.fillAll(n);
         }},
        {"Command18",
         [](BenchWindow& w, int n) {
             w.fill("List7", randomTexts(n));
         }},
        {"Command19",
         [](BenchWindow& w, int n) {
             w.fill("List6", randomTexts(n));
         }},
        {"Command20",
         [](BenchWindow& w, int n) {
             w.fillAll(n);
         }},
        {"Command21",
         [](BenchWindow& w, int n) {
             w.fillAll(n);
             w.save();
             for (const QString& name : listNames())
                 w.list(name).Clear();
         }},
        {"Command22",
         [](BenchWindow& w, int n) {
             w.fill("List9", randomTexts(n - 6));
         }},
        {"Command23",
         [](BenchWindow& w, int n) {
             w.fill("List10", randomTexts(n - 3));
         }},
    };
    return all;
}

std::vector<Result> stretches(int n, int repeats) {
    for (const ControlDesign& control : WindowDesign::controls()) {
        if (control.kind == ControlDesign::Kind::CommandButton &&
            std::none_of(presses().begin(), presses().end(),
                         [&](const Press& press) { return press.button == control.name; }))
            qFatal("no stretch row for %s", qPrintable(control.name));
    }
    std::vector<std::vector<double>> longest(presses().size());
    QStringList captions;
    for (int r = 0; r < repeats; ++r) {
        BenchWindow w;
        Heartbeat heartbeat;
        for (size_t k = 0; k < presses().size(); ++k) {
            if (r == 0)
                captions << w.button(presses()[k].button).text();
            for (const QString& name : listNames())
                w.list(name).Clear();
            presses()[k].setUp(w, n);
            w.settle();
            heartbeat.start();
            click(w.button(presses()[k].button));
            runUntilShown(w);
            longest[k].push_back(heartbeat.stopMs());
        }
    }
    std::vector<Result> results;
    for (size_t k = 0; k < presses().size(); ++k) {
        results.push_back(
            {QString("(stretch) %1 \"%2\"").arg(presses()[k].button, captions[int(k)]),
             {},
             Stats::of(longest[k]),
             {},
             Goal::Limit,
             16});
    }
    return results;
}

const CheckRegistrar c1({"click latency", clickLatency});
const CheckRegistrar c1load({"click latency form-state", clickDuringFormStateLoad});
const CheckRegistrar c1long({"long lines", longLines});
const CheckRegistrar c2({"stretch", stretches});

} // namespace
} // namespace quorvane::bench
