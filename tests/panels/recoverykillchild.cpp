// Works on the window in memory with its real recovery copy until it is killed: the soak's
// kinds of actions, loads of full lists, saves. After every completed action it appends the
// time and a hash of the window's whole state to a log, so the test can tell which states
// existed and when.
//
//     recoverykillchild <recovery folder> <work folder> <interval ms> <seed>

#include "listhelpers.h"
#include "memorywindow.h"
#include "recoverystate.h"
#include "sessionrecovery.h"
#include "yield.h"

#include <cstdio>
#include <fcntl.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <random>
#include <unistd.h>

using namespace quorvane;
using namespace quorvane::test;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString work = QString::fromLocal8Bit(argv[2]);
    const int interval = std::atoi(argv[3]);
    std::mt19937 random(static_cast<unsigned>(std::atoi(argv[4])));

    const QString full = work + u"/full.lst"_qs;
    {
        QFile file(full);
        if (!file.open(QIODevice::WriteOnly))
            return 3;
        QByteArray bytes;
        for (int i = 0; i < ListBox::MaxCount; ++i)
            bytes += "line " + QByteArray::number(i) + "\r\n";
        file.write(bytes);
    }
    const int log = ::open(QFile::encodeName(work + u"/steps.log"_qs).constData(),
                           O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);

    // Loads let events run, as in the window, so the recovery timer fires in their midst.
    class EventsYield final : public Yield {
    public:
        void DoEvents() override { QCoreApplication::processEvents(); }
    } events;
    MemoryWindow w(MemoryWindow::Handlers::Panels, work);
    w.yield = &events;
    SessionRecovery recovery(w.form, w.panels->actions(), w.panels->writer(), folder);
    if (!recovery.begin())
        return 4;
    recovery.start(interval);
    const auto logState = [&] {
        const QByteArray line = QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + ' ' +
                                QByteArray::number(stateHash(w.form)) + '\n';
        if (::write(log, line.constData(), std::size_t(line.size())) != line.size())
            std::exit(5);
    };
    logState();
    std::fputs("ready\n", stdout);
    std::fflush(stdout);

    const QStringList lists{u"list1"_qs, u"List2"_qs, u"List3"_qs, u"List5"_qs, u"List6"_qs};
    for (int step = 0;; ++step) {
        switch (random() % 10) {
        case 0: // a load of a full list
            w.text(u"Text2"_qs).setText(full);
            w.press(u"Command8"_qs);
            w.press(u"Command10"_qs);
            break;
        case 1:
            w.text(u"Text1"_qs).setText(u"typed %1"_qs.arg(step));
            w.press(u"Command6"_qs);
            break;
        case 2:
            w.press(u"Command20"_qs); // a save of everything
            break;
        case 3:
            w.press(u"Command21"_qs);
            break;
        case 4:
            w.press(u"Command17"_qs);
            break;
        case 5:
            w.press(random() % 2 ? u"Command22"_qs : u"Command23"_qs);
            break;
        case 6: {
            MemoryListBox& list = w.list(lists[int(random() % lists.size())]);
            if (list.ListCount() > 0)
                list.setListIndex(static_cast<ListBox::Index>(random() % list.ListCount()));
            break;
        }
        case 7: {
            MemoryListBox& many = w.list(u"List5"_qs);
            for (int k = 0; k < 3 && many.ListCount() > 0; ++k)
                many.setSelected(static_cast<ListBox::Index>(random() % many.ListCount()), true);
            break;
        }
        case 8:
            w.text(u"Text%1"_qs.arg(1 + random() % 5)).setText(u"text %1"_qs.arg(step));
            break;
        default:
            w.text(u"Text3"_qs).setText(u"left %1"_qs.arg(step));
            w.text(u"Text4"_qs).setText(u"right %1"_qs.arg(step));
            w.press(u"Command11"_qs);
            break;
        }
        logState();
        QCoreApplication::processEvents();
    }
}
