// The work beside the window at full scale: a click while "Save everything you see." or the
// recovery copy is written and synced on the writer's thread, and the start that offers and
// restores a full recovery copy against the start without one.

#include "benchmark.h"
#include "benchwindow.h"
#include "clickprobe.h"
#include "qtlistbox.h"
#include "sessionrecovery.h"
#include "windowpanels.h"

#include <QAbstractItemView>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <random>

namespace quorvane::bench {
namespace {

// Clicks on "horizontal scroll bar" at random moments while work handed to the writer by
// start() is written: start() runs, then the event loop runs until the writer is idle; only
// clicks posted before then count.
template <class Start>
std::vector<double> clicksWhileWriting(BenchWindow& w, int repeats, Start&& start) {
    BackgroundWriter& writer = w.window.panels().writer();
    std::mt19937 random(17);
    std::vector<double> latencies;
    // Within the writes as long as the last one lasted (16 ms before the first).
    double last = 16;
    for (int r = 0; (r < repeats || latencies.size() < MinClicks); ++r) {
        if (r > 20 * static_cast<int>(MinClicks))
            qFatal("too few clicks landed during the writes");
        w.settle();
        OneClick one(w.button("Command18"));
        const int span = static_cast<int>(last * 1000);
        one.postAfter(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, span)(random)));
        const qint64 begun = nowNs();
        start();
        while (writer.busy())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const qint64 end = nowNs();
        last = static_cast<double>(end - begun) / 1e6;
        one.join();
        while (one.answered() < 0)
            QCoreApplication::processEvents();
        if (one.posted() < end)
            latencies.push_back(static_cast<double>(one.answered() - one.posted()) / 1e6);
    }
    return latencies;
}

std::vector<Result> clickDuringSave(int n, int repeats) {
    BenchWindow w;
    w.fillAll(n);
    int saves = 0;
    const std::vector<double> latencies = clicksWhileWriting(w, repeats, [&] {
        ++saves;
        click(w.button("Command20"));
    });
    return latencyRows(
        QString("click during \"Save everything you see.\" with ten lists of %1").arg(n), latencies,
        saves, QStringLiteral("saves"));
}

// Each write follows a change, as in a session: one text box changes before each copy.
std::vector<Result> clickDuringRecoveryWrite(int n, int repeats) {
    BenchWindow w;
    w.fillAll(n);
    QTemporaryDir state;
    SessionRecovery recovery(w.window, w.window.panels().actions(), w.window.panels().writer(),
                             state.path());
    if (!recovery.begin())
        qFatal("no recovery copy in %s", qPrintable(state.path()));
    int writes = 0;
    const std::vector<double> latencies = clicksWhileWriting(w, repeats, [&] {
        ++writes;
        w.lineEdit("Text5").setText(QString::number(writes));
        recovery.checkNow();
    });
    recovery.closeNormally();
    return latencyRows(
        QString("click while the recovery copy of ten lists of %1 is written").arg(n), latencies,
        writes, QStringLiteral("writes"));
}

// From the window's construction until, after the greeting, every list's view holds its rows,
// with a recovery copy of ten full lists offered and restored, against the same start with no
// copy to offer.
std::vector<Result> startWithRecovery(int n, int repeats) {
    QTemporaryDir state;
    std::vector<double> with, without;
    const auto start = [&](bool offered) {
        test::ScriptedMessageBox messages({MessageBox::Ok, MessageBox::Yes});
        test::ScriptedFileDialog dialogs;
        QtYield yield;
        QtClipboard clipboard;
        QTemporaryDir dir;
        QElapsedTimer timer;
        timer.start();
        frmmain window({messages, dialogs, yield, clipboard, dir.path()});
        window.keepRecoveryIn(offered ? state.path() : dir.filePath("none"));
        window.show();
        QList<QAbstractItemView*> views;
        for (const QString& name : listNames())
            views << qobject_cast<QAbstractItemView*>(window.widget(name));
        settleViews(views,
                    [&](int k) -> int { return window.listBox(listNames()[k]).ListCount(); });
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (offered != (messages.asked.size() == 2))
            qFatal("the recovery copy was %s", offered ? "not offered" : "offered");
        return ms;
    };
    for (int r = 0; r < repeats; ++r) {
        // A session that died with ten full lists: its copy, and its lock let go.
        {
            BenchWindow dead;
            dead.fillAll(n);
            SessionRecovery recovery(dead.window, dead.window.panels().actions(),
                                     dead.window.panels().writer(), state.path());
            if (!recovery.begin())
                qFatal("no recovery copy in %s", qPrintable(state.path()));
            recovery.checkNow();
            dead.window.panels().writer().finish();
        }
        const auto offered = [&] {
            return start(true);
        };
        const auto plain = [&] {
            return start(false);
        };
        const Sample s = measurePair(offered, plain);
        with.push_back(s.ours);
        without.push_back(s.floor);
        QDir(state.path()).removeRecursively();
        QDir().mkpath(state.path());
    }
    return {{QString("start offering and restoring a recovery copy of ten lists of %1").arg(n),
             "the same start with no recovery copy", Stats::of(with), Stats::of(without),
             Goal::Diagnostic, 0}};
}

const CheckRegistrar clicksSave({"click during save", clickDuringSave});
const CheckRegistrar clicksRecovery({"click during recovery", clickDuringRecoveryWrite});
const CheckRegistrar recoveryStart({"start with recovery", startWithRecovery});

} // namespace
} // namespace quorvane::bench
