/*
 * Puts our list view and Qt's own next to each other in one window, gives both the same input and
 * compares what each then reports. Qt's view is the reference, so the tests spell out inputs and
 * no expected positions. Each step goes the same way: act on both views, let pending events run,
 * turn each view into a list of text lines, and fail on the first line that differs. The lines
 * pair up by position, so both views must hold equally many rows and be of one size.
 */
#include "listview.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QWheelEvent>

using namespace quorvane;

namespace {

// Rows as ours makes them: one line high, as wide as the extent (1 pixel without one).
class ExtentDelegate final : public QStyledItemDelegate {
public:
    ExtentDelegate(int extent, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_extent(extent) {}
    // Keeps the height the base class works out and replaces only the width, so the length of a
    // text has no say in how far the view scrolls sideways. An extent of 900 gives rows 900 wide;
    // 0 gives 1.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(m_extent > 0 ? m_extent : 1);
        return size;
    }

private:
    // Width of a row in pixels; zero or less stands for no extent.
    int m_extent;
};

// Texts numbered from 0, so 3 gives "item 0" to "item 2"; 0 gives an empty list.
QStringList items(int n) {
    QStringList texts;
    for (int i = 0; i < n; ++i)
        texts << QStringLiteral("item %1").arg(i);
    return texts;
}

// Our view and Qt's list view side by side, of one size, over models of the same rows, each
// told of its rows' extent the way it takes it.
struct Pair {
    // Owns both views as their parent, so the pointers below need no delete. It has to be declared
    // before them, since their initialisers take its address.
    QWidget window;
    // A model for each view, so that nothing done through one view can reach the other by way of
    // shared rows.
    QStringListModel ourModel;
    QStringListModel qtModel;
    ListView* ours = new ListView(&window);
    QListView* qt = new QListView(&window);

    // Returns only once the window is exposed and its events have run, so a test can read geometry
    // straight away.
    Pair(int n, int extent, QAbstractItemView::SelectionMode mode) {
        ourModel.setStringList(items(n));
        qtModel.setStringList(items(n));
        ours->setModel(&ourModel);
        ours->setHorizontalExtent(extent);
        qt->setModel(&qtModel);
        // With this set Qt's view takes one row's size for all of them, which fits a delegate
        // whose width is the same for every row.
        qt->setUniformItemSizes(true);
        qt->setTextElideMode(Qt::ElideNone);
        qt->setItemDelegate(new ExtentDelegate(extent, qt));
        // Makes the horizontal bar count pixels; its range, page and step are part of the compared
        // state.
        qt->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        // In a view 200 wide, an extent of 900 needs the bar and one of 60 does not; without an
        // extent there is no bar at all.
        qt->setHorizontalScrollBarPolicy(extent > 0 ? Qt::ScrollBarAsNeeded
                                                    : Qt::ScrollBarAlwaysOff);
        for (QAbstractItemView* view : views()) {
            view->setSelectionMode(mode);
            // Page steps, row rectangles and hits near the edges all depend on the size, so it
            // must be the same for both.
            view->setFixedSize(200, 153);
        }
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(ours);
        layout->addWidget(qt);
        window.show();
        // A failed QVERIFY would leave only this constructor and the test would go on with a
        // window that is not there; qFatal ends the run.
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the window never showed");
        settle();
    }
    QList<QAbstractItemView*> views() const { return {ours, qt}; }
    // Qt's view lays out on a timer.
    static void settle() {
        // Work that the first pass posts is picked up by the second.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

// What a user and a caller can tell of a view: its scroll bars, current item and selection,
// where the rows it shows lie and which row a point hits.
QStringList stateOf(QAbstractItemView& view) {
    // Gives 14 lines whatever the view holds: two bars, the current item, the selection, five rows
    // and five points. That fixed count and order is what lets compareStates match lines by
    // position.
    QStringList state;
    for (const QScrollBar* bar : {view.verticalScrollBar(), view.horizontalScrollBar()})
        state << QStringLiteral("bar %1..%2 at %3, page %4, step %5")
                     .arg(bar->minimum())
                     .arg(bar->maximum())
                     .arg(bar->value())
                     .arg(bar->pageStep())
                     .arg(bar->singleStep());
    // Without a current item the index is invalid and its row reads -1.
    state << QStringLiteral("current %1").arg(view.currentIndex().row());
    QList<int> selected;
    for (const QModelIndex& index : view.selectionModel()->selectedIndexes())
        selected << index.row();
    // The selection model promises no order for its indexes, and the grouping below needs rising
    // rows.
    std::sort(selected.begin(), selected.end());
    QStringList ranges;
    // Joins neighbouring rows into ranges, so a large selection stays one short line: rows 3, 4, 5
    // and 9 become "3-5,9-9". With nothing selected the loop does not run and the list stays
    // empty.
    for (qsizetype i = 0; i < selected.size();) {
        qsizetype j = i;
        while (j + 1 < selected.size() && selected[j + 1] == selected[j] + 1)
            ++j;
        ranges << QStringLiteral("%1-%2").arg(selected[i]).arg(selected[j]);
        i = j + 1;
    }
    state << QStringLiteral("selected %1").arg(ranges.join(u','));
    const int n = view.model()->rowCount();
    // The bar's value is used as a row number, so the rows asked about follow the scrolling.
    const int top = view.verticalScrollBar()->value();
    // Some of these may not exist: an empty model is asked for rows 0, 1, 7 and -1. The model then
    // gives an invalid index, and both views must answer it alike.
    for (int row : {0, top, top + 1, top + 7, n - 1}) {
        const QRect rect = view.visualRect(view.model()->index(row, 0));
        state << QStringLiteral("row %1 at %2,%3 %4x%5")
                     .arg(row)
                     .arg(rect.x())
                     .arg(rect.y())
                     .arg(rect.width())
                     .arg(rect.height());
    }
    const QRect area = view.viewport()->rect();
    // The corner, a point inside, the last column and line of pixels, and one point below the
    // viewport. Where no row is hit the line ends in -1.
    for (const QPoint& point : {QPoint(0, 0), QPoint(5, 17), QPoint(area.width() - 1, 40),
                                QPoint(5, area.height() - 1), QPoint(5, area.height() + 3)})
        state << QStringLiteral("hit %1,%2: %3")
                     .arg(point.x())
                     .arg(point.y())
                     .arg(view.indexAt(point).row());
    return state;
}

// Settles first, as positions read before the layout has run would differ for no good reason. The
// text in "after" names the step in the failure message.
void compareStates(Pair& pair, const QString& after) {
    Pair::settle();
    const QStringList ours = stateOf(*pair.ours);
    const QStringList qt = stateOf(*pair.qt);
    for (qsizetype i = 0; i < ours.size(); ++i) {
        if (ours[i] != qt[i])
            QFAIL(qPrintable(
                QStringLiteral("after %1: ours \"%2\", Qt's \"%3\"").arg(after, ours[i], qt[i])));
    }
}

using Keys = QList<QPair<int, Qt::KeyboardModifiers>>;

} // namespace

// Lets a selection mode travel in a QVariant, as a test data column requires. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(QAbstractItemView::SelectionMode)

// Ours places its rows by arithmetic where Qt's list view lays them out one by one; what a user
// or a caller sees of either must be the same.
class tst_listview : public QObject {
    Q_OBJECT
private slots:
    void scrollsAndHitsAsQtsListView_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("extent");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("one row") << 1 << 0;
        QTest::newRow("rows that fit") << 6 << 0;
        QTest::newRow("rows that scroll") << 40 << 0;
        QTest::newRow("rows that scroll, wider than the view") << 40 << 900;
        QTest::newRow("rows narrower than the view") << 40 << 60;
        QTest::newRow("many rows") << 32767 << 0;
    }
    void scrollsAndHitsAsQtsListView() {
        QFETCH(int, n);
        QFETCH(int, extent);
        Pair pair(n, extent, QAbstractItemView::SingleSelection);
        compareStates(pair, QStringLiteral("the start"));
        // Read once from Qt's view, so both are sent to the same values.
        const int last = pair.qt->verticalScrollBar()->maximum();
        // The last value lies past the end and the bar cuts it back to its maximum. Where all rows
        // fit, the maximum is 0 and each of these ends at 0.
        for (int value : {1, last / 2, last, last + 5}) {
            for (QAbstractItemView* view : pair.views()) {
                view->verticalScrollBar()->setValue(value);
                view->horizontalScrollBar()->setValue(value * 7);
            }
            compareStates(pair, QStringLiteral("scrolling to %1").arg(value));
        }
        for (QAbstractItemView* view : pair.views()) {
            // One notch down, sent when both views already stand at their end, so it must not
            // carry either past it. Wheel events go to the viewport, where the mouse would deliver
            // them.
            QWheelEvent wheel(QPointF(5, 5), view->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(view->viewport(), &wheel);
        }
        compareStates(pair, QStringLiteral("a turn of the wheel"));
    }

    void keysMoveAsInQtsListView_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QAbstractItemView::SelectionMode>("mode");
        QTest::addColumn<Keys>("keys");
        const Qt::KeyboardModifiers none;
        // Goes on past both ends: Page Down and Down after End, Up and Page Up after Home. Left
        // and Right are keys a single column has no neighbour for.
        const Keys walk = {
            {Qt::Key_Down, none},     {Qt::Key_Down, none},     {Qt::Key_PageDown, none},
            {Qt::Key_PageDown, none}, {Qt::Key_Up, none},       {Qt::Key_PageUp, none},
            {Qt::Key_End, none},      {Qt::Key_PageDown, none}, {Qt::Key_Down, none},
            {Qt::Key_PageUp, none},   {Qt::Key_Home, none},     {Qt::Key_Up, none},
            {Qt::Key_PageUp, none},   {Qt::Key_Right, none},    {Qt::Key_Left, none},
            {Qt::Key_End, none}};
        // Shift stretches the selection from where it began, Control moves the current item
        // without selecting, and Control with Space toggles the row it has reached.
        const Keys ranges = {{Qt::Key_Down, none},
                             {Qt::Key_Down, Qt::ShiftModifier},
                             {Qt::Key_PageDown, Qt::ShiftModifier},
                             {Qt::Key_Up, Qt::ShiftModifier},
                             {Qt::Key_End, Qt::ShiftModifier},
                             {Qt::Key_PageUp, Qt::ControlModifier},
                             {Qt::Key_Space, Qt::ControlModifier},
                             {Qt::Key_Home, Qt::ShiftModifier}};
        const auto single = QAbstractItemView::SingleSelection;
        const auto extended = QAbstractItemView::ExtendedSelection;
        QTest::newRow("one row") << 1 << single << walk;
        QTest::newRow("rows that fit") << 6 << single << walk;
        QTest::newRow("rows that scroll") << 40 << single << walk;
        QTest::newRow("many rows") << 32767 << single << walk;
        QTest::newRow("ranges in rows that scroll") << 40 << extended << ranges;
        QTest::newRow("ranges in many rows") << 32767 << extended << ranges;
    }
    void keysMoveAsInQtsListView() {
        QFETCH(int, n);
        QFETCH(QAbstractItemView::SelectionMode, mode);
        QFETCH(Keys, keys);
        Pair pair(n, 0, mode);
        // Ours never picks a current item on gaining focus (see ListView); start from one.
        for (QAbstractItemView* view : pair.views()) {
            view->setFocus();
            // NoUpdate makes row 0 current without selecting it.
            view->selectionModel()->setCurrentIndex(view->model()->index(0, 0),
                                                    QItemSelectionModel::NoUpdate);
        }
        compareStates(pair, QStringLiteral("the start"));
        for (const auto& [key, modifiers] : keys) {
            for (QAbstractItemView* view : pair.views()) {
                // Only one widget has the focus at a time, so each view takes it back before its
                // key.
                view->setFocus();
                QTest::keyClick(view, Qt::Key(key), modifiers);
            }
            compareStates(pair, QKeySequence(int(modifiers) | key).toString());
        }
    }

    void scrollToAsQtsListView_data() {
        QTest::addColumn<int>("hint");
        QTest::newRow("ensure visible") << int(QAbstractItemView::EnsureVisible);
        QTest::newRow("at the top") << int(QAbstractItemView::PositionAtTop);
        QTest::newRow("at the bottom") << int(QAbstractItemView::PositionAtBottom);
        QTest::newRow("at the centre") << int(QAbstractItemView::PositionAtCenter);
    }
    void scrollToAsQtsListView() {
        QFETCH(int, hint);
        Pair pair(400, 900, QAbstractItemView::SingleSelection);
        // Each row is reached from where the one before left the view, so the order matters: far
        // jumps, next neighbours, both ends.
        for (int row : {0, 3, 250, 251, 244, 399, 1, 200, 201}) {
            for (QAbstractItemView* view : pair.views())
                view->scrollTo(view->model()->index(row, 0), QAbstractItemView::ScrollHint(hint));
            compareStates(pair, QStringLiteral("scrolling to row %1").arg(row));
        }
    }

    // A press, a drag across rows (down, then back above the press) and the release, each on
    // the last line of pixels of its row.
    void dragSelectsAsInQtsListView() {
        Pair pair(40, 0, QAbstractItemView::ExtendedSelection);
        for (QAbstractItemView* view : pair.views())
            view->verticalScrollBar()->setValue(10);
        // Positions come from Qt's view for both, so both get the very same pixel. It is worked
        // out at each call and follows any scrolling.
        const auto rowY = [&](int row) {
            return pair.qt->visualRect(pair.qt->model()->index(row, 0)).bottom();
        };
        // With row 10 at the top, the drag starts at 12, goes down to 16 and returns past its
        // start to 10.
        const QList<int> path = {12, 14, 16, 11, 10};
        for (QAbstractItemView* view : pair.views())
            QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(20, rowY(path[0])));
        compareStates(pair, QStringLiteral("the press"));
        for (int row : path.mid(1)) {
            for (QAbstractItemView* view : pair.views()) {
                // A move is caused by no button but carries the left one as held, which is what
                // makes it a drag.
                QMouseEvent move(QEvent::MouseMove, QPointF(20, rowY(row)),
                                 view->viewport()->mapToGlobal(QPointF(20, rowY(row))),
                                 Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(view->viewport(), &move);
            }
            compareStates(pair, QStringLiteral("the drag to row %1").arg(row));
        }
        for (QAbstractItemView* view : pair.views())
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(20, rowY(10)));
        compareStates(pair, QStringLiteral("the release"));
    }
};

QTEST_MAIN(tst_listview)
#include "tst_listview.moc"
