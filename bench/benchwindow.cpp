/*
 * Drives the two windows through mouse clicks and measures how long their lists take to appear.
 * timeUntilShown() arms a watch on each list's viewport and runs the input;
 * BenchApplication::notify() then sees each paint event and stamps the first one that counts,
 * until no watch is pending. The watches, the pending count and the clock are shared by the whole
 * file, so only one measurement can run at a time. Each watched view needs a PaintWitness
 * beforehand, which both window constructors install.
 */
#include "benchwindow.h"

#include "windowdesign.h"

#include <algorithm>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>
#include <QTimer>

namespace quorvane::bench {

const QStringList& listNames() {
    static const QStringList names = WindowDesign::listNames();
    return names;
}

// The file is opened without text mode, so the CR LF pairs are written exactly as built here.
void writeLines(const QString& path, const QStringList& lines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    file.write(bytes);
}

// Each list has a seed of its own, 13 for k = 2, so lists differ from each other while both
// windows get equal texts.
QStringList textsOfList(int n, int k) {
    return randomTexts(n, static_cast<unsigned>(11 + k));
}

namespace {

// Stands between a view and its delegate to count the items the view paints: Qt's list view
// may paint a viewport before it has laid out its rows, with none of them in it, and such a
// paint is not the one the user waits for.
class PaintWitness final : public QAbstractItemDelegate {
public:
    // Takes the view's current delegate before being installed in its place. The view owns the
    // witness as its child; the inner delegate is only borrowed and must outlive it. Delegate
    // functions that are not passed on below fall back to QAbstractItemDelegate.
    explicit PaintWitness(QAbstractItemView& view)
        : QAbstractItemDelegate(&view)
        , m_inner(view.itemDelegate()) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        ++painted;
        m_inner->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return m_inner->sizeHint(option, index);
    }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        return m_inner->editorEvent(event, model, option, index);
    }
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        return m_inner->helpEvent(event, view, option, index);
    }

    // Only ever grows, so a caller compares the values before and after a paint. It is mutable
    // because paint() is const.
    mutable quint64 painted = 0;

private:
    QAbstractItemDelegate* m_inner;
};

quint64 itemsPainted(const QAbstractItemView& view) {
    // The class has no Q_OBJECT macro, so dynamic_cast is used. A view without a witness stops the
    // run, since its paints could not be judged.
    const auto* witness = dynamic_cast<const PaintWitness*>(view.itemDelegate());
    if (witness == nullptr)
        qFatal("%s paints unwitnessed", qPrintable(view.objectName()));
    return witness->painted;
}

void witnessPaints(QAbstractItemView& view) {
    view.setItemDelegate(new PaintWitness(view));
}

// A list a row waits for, by its viewport.
struct Watch {
    QAbstractItemView* view;
    int rows;
    // A reading of clock(), or -1 as long as the list has not been shown.
    qint64 shownNs = -1;
};

// Started once and never restarted, so times taken in notify() and in timeUntilShown() can be
// subtracted from each other.
QElapsedTimer& clock() {
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

// Keyed by viewport, because that is the widget that receives a view's paint events.
QHash<QObject*, Watch>& watches() {
    static QHash<QObject*, Watch> armed;
    return armed;
}

// The number of watches still at -1. While it is 0, notify() passes events straight on.
int pending = 0;

} // namespace

BenchApplication::BenchApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

// After the paint, so that the time includes it; only a paint that drew items counts for a
// list that has any.
bool BenchApplication::notify(QObject* receiver, QEvent* event) {
    if (event->type() != QEvent::Paint || pending == 0)
        return QApplication::notify(receiver, event);
    const auto watched = watches().constFind(receiver);
    const quint64 before = watched != watches().cend() ? itemsPainted(*watched->view) : 0;
    const bool result = QApplication::notify(receiver, event);
    const auto it = watches().find(receiver);
    // Three things must hold: the list has no time yet, its model has the expected number of rows,
    // and this paint drew at least one item. A list waiting for 500 rows that repaints while it
    // still has 499 is therefore not counted. An empty list draws no items, so there the row count
    // is enough. The first matching paint sets the time, and later ones can neither move it nor
    // lower pending again.
    if (it != watches().end() && it->shownNs < 0 && it->view->model()->rowCount() == it->rows &&
        (it->rows == 0 || itemsPainted(*it->view) > before)) {
        it->shownNs = clock().nsecsElapsed();
        --pending;
    }
    return result;
}

double timeUntilShown(const std::function<void()>& input, const QList<Shown>& shown) {
    watches().clear();
    for (const Shown& s : shown)
        watches().insert(s.view->viewport(), {s.view, s.rows});
    // Counted from the hash rather than from shown: a view named twice has one entry and is
    // stamped once, so counting it twice would leave the loop waiting.
    pending = static_cast<int>(watches().size());
    // The watches are armed before the clock is read, so arming is not timed and a paint that
    // happens inside input() is still caught.
    const qint64 start = clock().nsecsElapsed();
    input();
    qint64 end = clock().nsecsElapsed();
    if (pending > 0) {
        // Only wakes the loop to check the guard; the lists' updates are the program's own.
        QTimer wake;
        // WaitForMoreEvents sleeps until something arrives. Without this timer an idle program
        // would never get to the 60-second check below.
        wake.start(100);
        while (pending > 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (clock().nsecsElapsed() - start > 60'000'000'000LL) {
                for (const Watch& w : std::as_const(watches())) {
                    if (w.shownNs < 0)
                        qFatal("%s never showed %d rows (it has %d)",
                               qPrintable(w.view->objectName()), w.rows,
                               w.view->model()->rowCount());
                }
            }
        }
    }
    // The result runs to the later of input() returning and the last list's paint. If input()
    // returns after 12 ms and two lists are painted at 25 and 30 ms, the time is 30 ms.
    for (const Watch& w : std::as_const(watches()))
        end = std::max(end, w.shownNs);
    // Dropping the watches keeps no pointers to views that may be destroyed before the next
    // measurement.
    watches().clear();
    pending = 0;
    return static_cast<double>(end - start) / 1e6;
}

// rowsOf receives the position in views and is asked again on each turn, so the expected count may
// change while waiting. The run is stopped after 60 seconds.
void settleViews(const QList<QAbstractItemView*>& views, const std::function<int(int)>& rowsOf) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QCoreApplication::processEvents();
        bool shown = true;
        for (int i = 0; i < views.size(); ++i)
            shown = shown && views[i]->model()->rowCount() == rowsOf(i);
        if (shown)
            break;
        if (timer.elapsed() > 60000)
            qFatal("a list never showed its items");
        QTest::qWait(2);
    }
    QTest::qWait(20); // the layouts and paints that follow
}

void click(QPushButton& button) {
    QTest::mouseClick(&button, Qt::LeftButton);
}

// The window member is already built when this body runs. The witnesses go in before it is shown,
// so they are in place for its first paint.
BenchWindow::BenchWindow() {
    for (const QString& name : listNames())
        witnessPaints(view(name));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the window never showed");
    settle();
}

// A wrong name ends the run here with a message instead of passing a null pointer on; view() and
// lineEdit() do the same.
ListBox& BenchWindow::list(const QString& name) {
    Control* control = window.control(name);
    ListBox* box = control != nullptr ? control->as<ListBox>() : nullptr;
    if (box == nullptr)
        qFatal("%s is not a list", qPrintable(name));
    return *box;
}

QAbstractItemView& BenchWindow::view(const QString& name) const {
    auto* view = qobject_cast<QAbstractItemView*>(window.widget(name));
    if (view == nullptr)
        qFatal("%s is not a list view", qPrintable(name));
    return *view;
}

QLineEdit& BenchWindow::lineEdit(const QString& name) const {
    auto* edit = window.widget<QLineEdit>(name);
    if (edit == nullptr)
        qFatal("%s is not a line edit", qPrintable(name));
    return *edit;
}

// Adds the items one by one through the control and does not wait for the view, so the caller has
// to settle() before timing anything.
void BenchWindow::fill(const QString& name, const QStringList& items) {
    ListBox& box = list(name);
    box.Clear();
    for (const QString& item : items)
        box.AddItem(item);
}

void BenchWindow::fillAll(int n) {
    for (int k = 0; k < listNames().size(); ++k)
        fill(listNames()[k], textsOfList(n, k));
    settle();
}

QStringList BenchWindow::items(const QString& name) {
    ListBox& box = list(name);
    QStringList texts;
    for (int i = 0; i < box.ListCount(); ++i)
        texts << box.List(static_cast<ListBox::Index>(i));
    return texts;
}

// The position i stands for the same list in both places because views is built in the order of
// listNames().
void BenchWindow::settle() {
    QList<QAbstractItemView*> views;
    for (const QString& name : listNames())
        views << &view(name);
    settleViews(views, [&](int i) { return list(listNames()[i]).ListCount(); });
}

// Views and button are looked up before the clock starts. finish() is called inside the input, so
// the time spent waiting for the writer is part of the result even when the lists are painted
// sooner.
double BenchWindow::press(const QString& name, const QList<std::pair<QString, int>>& shown) {
    QList<Shown> lists;
    for (const auto& [list, rows] : shown)
        lists << Shown{&view(list), rows};
    QPushButton& pressed = button(name);
    return timeUntilShown(
        [&] {
            click(pressed);
            window.panels().writer().finish();
        },
        lists);
}

void BenchWindow::save() {
    click(button(QStringLiteral("Command20")));
    window.panels().writer().finish();
}

// Reads sizes and positions from our window, which must already be laid out; the BenchWindow
// constructor sees to that by showing it and waiting.
FloorWindow::FloorWindow(const BenchWindow& ours) {
    setFixedSize(ours.window.size());
    setFont(ours.window.font());
    for (const QString& name : listNames()) {
        const QAbstractItemView& like = ours.view(name);
        auto* view = new QListView(this);
        view->setObjectName(name);
        // mapTo() turns the position into window coordinates, which also holds for a list nested
        // inside another widget.
        view->setGeometry(QRect(like.mapTo(&ours.window, QPoint(0, 0)), like.size()));
        // Lets Qt assume one height for all rows instead of asking for each, which gives the floor
        // a cheap layout.
        view->setUniformItemSizes(true);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setModel(new QStringListModel(view));
        witnessPaints(*view);
        m_views.insert(name, view);
    }
    const QWidget& place = ours.button("Command17");
    m_button = new QPushButton(QStringLiteral("floor"), this);
    m_button->setGeometry(QRect(place.mapTo(&ours.window, QPoint(0, 0)), place.size()));
    const QWidget& text = ours.lineEdit("Text1");
    m_lineEdit = new QLineEdit(this);
    m_lineEdit->setGeometry(QRect(text.mapTo(&ours.window, QPoint(0, 0)), text.size()));
    // The handler is looked up at the moment of the click, so a row can set or replace it after
    // construction. While it is empty a click does nothing.
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (onClick)
            onClick();
    });
    connect(m_lineEdit, &QLineEdit::returnPressed, this, [this] {
        if (onReturn)
            onReturn();
    });
    show();
    if (!QTest::qWaitForWindowExposed(this))
        qFatal("the floor window never showed");
    settle();
}

// The name must be one of listNames(): an unknown one yields a null pointer, which is dereferenced
// here.
QListView& FloorWindow::view(const QString& name) const {
    return *m_views.value(name);
}

QStringListModel& FloorWindow::model(const QString& name) const {
    // The cast relies on the model set in the constructor, so a row may change its contents but
    // must not give the view a model of another type.
    return *static_cast<QStringListModel*>(view(name).model());
}

void FloorWindow::settle() {
    QList<QAbstractItemView*> views;
    for (const QString& name : listNames())
        views << &view(name);
    // The expected count is read from the same model the view uses, so the check passes on the
    // first turn and the wait comes down to one round of events and the final 20 ms.
    settleViews(views, [&](int i) { return model(listNames()[i]).rowCount(); });
}

double FloorWindow::press(const QList<std::pair<QString, int>>& shown) {
    QList<Shown> lists;
    for (const auto& [list, rows] : shown)
        lists << Shown{&view(list), rows};
    // Whatever onClick does before it returns is timed, so work to be compared with our window's
    // writing belongs in that handler.
    return timeUntilShown([&] { click(*m_button); }, lists);
}

} // namespace quorvane::bench
