/*
 * Holds our ListView to the behaviour of QListView by doing the same to one of each and comparing
 * what comes of it. Pair sets the two up side by side; an action goes to both, settle lets layout
 * and painting catch up, seen records a view's state and pixels, and compareSeen fails at the
 * first difference. The state is compared before the pixels, since its messages tell what went
 * wrong where pixels tell only where. The pixels are read from the screen, so the window must
 * really be showing. Where addScrollModes fills the table, a test runs once in each vertical
 * scroll mode.
 */
#include "listview.h"

#include <algorithm>
#include <cstring>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

using namespace quorvane;
using namespace Qt::StringLiterals;

namespace {

// Rows as ours makes them: one line high, as wide as the extent (1 pixel without one).
class ExtentDelegate final : public QStyledItemDelegate {
public:
    ExtentDelegate(int extent, QObject* parent)
        : QStyledItemDelegate(parent)
        , extent(extent) {}
    // The height stays as the base class works it out from font and style; only the width is
    // replaced. An extent of 900 gives rows 900 wide, and 0 gives 1, which leaves nothing to
    // scroll sideways to.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(extent > 0 ? extent : 1);
        return size;
    }

    // Public, as Pair changes it in place. The view does not notice until it is laid out again.
    int extent;
};

// The texts share the start "item " and differ in the number after it, which the type-ahead keys
// below build on.
QStringList items(int n) {
    QStringList texts;
    for (int i = 0; i < n; ++i)
        texts << QStringLiteral("item %1").arg(i);
    return texts;
}

// Our view and Qt's list view side by side, of one size, over models of the same rows, each
// told of its rows' extent the way it takes it.
struct Pair {
    // Declared before the views, whose initialisers take it as their parent; it owns them and
    // deletes them.
    QWidget window;
    // One model for each view: tests add and remove rows through a view's model, and with a shared
    // one each change would be made twice.
    QStringListModel ourModel;
    QStringListModel qtModel;
    ListView* ours = new ListView(&window);
    QListView* qt = new QListView(&window);

    ExtentDelegate* qtDelegate = new ExtentDelegate(0, qt);

    // Gives both views the same rows, selection mode, scroll mode and size, then shows them. It
    // returns once the window is exposed and laid out, so a test can compare at once.
    Pair(int n, int extent, QAbstractItemView::SelectionMode mode,
         QAbstractItemView::ScrollMode scrollMode) {
        for (QAbstractItemView* view : views())
            view->setVerticalScrollMode(scrollMode);
        ourModel.setStringList(items(n));
        qtModel.setStringList(items(n));
        ours->setModel(&ourModel);
        qt->setModel(&qtModel);
        // With uniform sizes Qt's view need not ask the delegate about each of up to 32767 rows.
        qt->setUniformItemSizes(true);
        // A text too long for its row is to be cut off at the edge, not shortened with dots.
        qt->setTextElideMode(Qt::ElideNone);
        qt->setItemDelegate(qtDelegate);
        qt->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        ours->setHorizontalExtent(extent);
        qtDelegate->extent = extent;
        // Without an extent a horizontal bar must not appear at all, as it would take height from
        // the viewport and change how many rows fit.
        qt->setHorizontalScrollBarPolicy(extent > 0 ? Qt::ScrollBarAsNeeded
                                                    : Qt::ScrollBarAlwaysOff);
        for (QAbstractItemView* view : views()) {
            view->setSelectionMode(mode);
            // Fixed, so that the layout cannot give one view more room than the other.
            view->setFixedSize(200, 153);
        }
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(ours);
        layout->addWidget(qt);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qFatal("the window never showed");
        settle();
    }
    QList<QAbstractItemView*> views() const { return {ours, qt}; }
    // Changes both views while they show. A new extent in the delegate sends no signal, so Qt's
    // view is told to lay out again, which makes it ask for the sizes anew.
    void setExtent(int extent) {
        ours->setHorizontalExtent(extent);
        qtDelegate->extent = extent;
        qt->setHorizontalScrollBarPolicy(extent > 0 ? Qt::ScrollBarAsNeeded
                                                    : Qt::ScrollBarAlwaysOff);
        qt->doItemsLayout();
    }
    // Qt's view lays out on a timer.
    static void settle() {
        // The second round handles what the first one set off, such as the paint that follows a
        // layout.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

// What a user and a caller can tell of a view: its scroll bars, current item and selection,
// where the rows it shows lie and which row a point hits.
QStringList stateOf(QAbstractItemView& view) {
    // Each entry is one line of text, so a difference can be quoted in the failure as it stands.
    // The number of entries does not depend on the view, which lets compareSeen pair them by
    // position.
    QStringList state;
    for (const QScrollBar* bar : {view.verticalScrollBar(), view.horizontalScrollBar()})
        state << QStringLiteral("bar %1..%2 at %3, page %4, step %5")
                     .arg(bar->minimum())
                     .arg(bar->maximum())
                     .arg(bar->value())
                     .arg(bar->pageStep())
                     .arg(bar->singleStep());
    state << QStringLiteral("current %1").arg(view.currentIndex().row());
    QList<int> selected;
    for (const QModelIndex& index : view.selectionModel()->selectedIndexes())
        selected << index.row();
    // The selection model promises no order, and the ranges below need neighbours side by side.
    std::sort(selected.begin(), selected.end());
    QStringList ranges;
    // Folds the rows into ranges, which keeps a selection of thousands readable. For rows 3, 4, 5
    // and 9, j runs on from 3 to 5 and stops as 9 is not 6: "3-5". The next turn starts at 9 and
    // gives "9-9".
    for (qsizetype i = 0; i < selected.size();) {
        qsizetype j = i;
        while (j + 1 < selected.size() && selected[j + 1] == selected[j] + 1)
            ++j;
        ranges << QStringLiteral("%1-%2").arg(selected[i]).arg(selected[j]);
        i = j + 1;
    }
    state << QStringLiteral("selected %1").arg(ranges.join(u','));
    const int n = view.model()->rowCount();
    const int top = view.verticalScrollBar()->value();
    // When scrolling by rows, top is the first row shown; when scrolling by pixels it is a pixel
    // count and may lie beyond the last row. Rows that do not exist, such as -1 and 0 in an empty
    // list, give invalid indexes, and the two views must answer those alike too.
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
    // The points take in the corner, the right edge, the last line of the viewport and a place
    // below it. Where no row is hit the index is invalid and its row reads -1.
    for (const QPoint& point : {QPoint(0, 0), QPoint(5, 17), QPoint(area.width() - 1, 40),
                                QPoint(5, area.height() - 1), QPoint(5, area.height() + 3)})
        state << QStringLiteral("hit %1,%2: %3")
                     .arg(point.x())
                     .arg(point.y())
                     .arg(view.indexAt(point).row());
    return state;
}

// What the view has on screen: its viewport's pixels as the window's backing store holds them.
// grab() would paint the view afresh, and so never show rows that a scroll left stale.
QImage onScreen(const QAbstractItemView& view) {
    const QWidget* viewport = view.viewport();
    // grabWindow counts from the window's corner, so the viewport's place inside the window is
    // needed.
    const QPoint at = viewport->mapTo(viewport->window(), QPoint());
    const QWindow* window = viewport->window()->windowHandle();
    // One fixed pixel format for both pictures lets them be compared byte by byte.
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), viewport->width(), viewport->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The first line of pixels where two pictures differ, or -1.
int firstDifferentLine(const QImage& a, const QImage& b) {
    // Pictures of different sizes count as different from the first line on; reading on would run
    // past the smaller one.
    if (a.size() != b.size())
        return 0;
    for (int y = 0; y < a.height(); ++y) {
        // A pixel takes four bytes in this format, so a line has no padding that could differ by
        // chance.
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) != 0)
            return y;
    }
    return -1;
}

// Each view's state and pixels, taken after the same action on each.
struct Seen {
    QStringList state;
    QImage pixels;
};

Seen seen(const QAbstractItemView& view) {
    return {stateOf(const_cast<QAbstractItemView&>(view)), onScreen(view)};
}

// Reports the first difference in state, then the first in pixels. QFAIL and QVERIFY2 return from
// this function alone, so a test carries on with its next action after a failure.
void compareSeen(const Pair& pair, const Seen& ours, const Seen& qt, const QString& after) {
    for (qsizetype i = 0; i < ours.state.size(); ++i) {
        if (ours.state[i] != qt.state[i])
            QFAIL(qPrintable(QStringLiteral("after %1: ours \"%2\", Qt's \"%3\"")
                                 .arg(after, ours.state[i], qt.state[i])));
    }
    // Two null pictures have the same size and no lines, so the comparison below would find them
    // equal. They must be turned away first.
    QVERIFY2(!ours.pixels.isNull() && !qt.pixels.isNull(), "nothing on screen to compare");
    // The line found is also given as a row of Qt's view, looked up as that view stands now, not
    // as it stood when the picture was taken.
    const int line = firstDifferentLine(ours.pixels, qt.pixels);
    if (line >= 0)
        QFAIL(qPrintable(QStringLiteral("after %1: ours shows other pixels than Qt's from line %2 "
                                        "of the viewport down (Qt's row %3 there)")
                             .arg(after)
                             .arg(line)
                             .arg(pair.qt->indexAt(QPoint(2, line)).row())));
}

// For actions after which both views can be looked at together; onEach is for those where the
// focus matters.
void compareStates(Pair& pair, const QString& after) {
    Pair::settle();
    compareSeen(pair, seen(*pair.ours), seen(*pair.qt), after);
}

// The same action on each view, each looked at right after its own: the focus, which one
// action may take from the other view, is then alike.
void onEach(Pair& pair, const QString& what, const std::function<void(QAbstractItemView*)>& act) {
    // Filled in the order of views(), ours first, which is why after[0] is ours and after[1] is
    // Qt's.
    QList<Seen> after;
    for (QAbstractItemView* view : pair.views()) {
        act(view);
        Pair::settle();
        after << seen(*view);
    }
    compareSeen(pair, after[0], after[1], what);
}

QScrollBar* barOf(QAbstractItemView* view, Qt::Orientation orientation) {
    return orientation == Qt::Vertical ? view->verticalScrollBar() : view->horizontalScrollBar();
}

// Where a part of a scroll bar (an arrow, the groove on either side of the thumb, the thumb)
// lies, as the style draws it.
QRect partOf(const QScrollBar* bar, QStyle::SubControl part) {
    // initFrom fills in what any widget has, such as its rectangle and direction. The range, value
    // and steps of the bar must be added by hand, or the style could not tell where the thumb
    // lies.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    // In a right-to-left layout a horizontal bar starts at its right end.
    option.upsideDown = bar->orientation() == Qt::Horizontal && bar->isRightToLeft();
    if (bar->orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
}

// A press on a part of a scroll bar and its release, as a user clicks.
void clickOn(QScrollBar* bar, QStyle::SubControl part) {
    // Worked out once, before the press: a press on the groove moves the thumb, and with it the
    // centre of the groove on either side.
    const QPoint at = partOf(bar, part).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
}

// Wheel notches (negative: up) with the pointer over the third row, where the view hovers it.
void wheel(QAbstractItemView* view, int notches) {
    const QPoint at(20, 35);
    QTest::mouseMove(view->viewport(), at);
    // A notch is 120 units of wheel angle, and turning down is negative. One notch sends -120, and
    // four send -480 in a single event.
    QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &event);
}

using Keys = QList<QPair<int, Qt::KeyboardModifiers>>;

// Adds a row for each scroll mode: "empty" becomes "empty, per item" and "empty, per pixel". The
// mode goes in as the first cell and rest appends the others, so the calling test must declare its
// scrollMode column first.
void addScrollModes(const char* name, const std::function<void(QTestData&)>& rest) {
    for (const auto& [mode, modeName] :
         {std::pair(QAbstractItemView::ScrollPerItem, "per item"),
          std::pair(QAbstractItemView::ScrollPerPixel, "per pixel")}) {
        QTestData& row = QTest::addRow("%s, %s", name, modeName) << mode;
        rest(row);
    }
}

} // namespace

Q_DECLARE_METATYPE(QAbstractItemView::SelectionMode)
Q_DECLARE_METATYPE(QAbstractItemView::ScrollMode)

// Ours places its rows by arithmetic where Qt's list view lays them out one by one; what a user
// or a caller sees of either, its pixels included, must be the same, in either vertical scroll
// mode.
class tst_listview : public QObject {
    Q_OBJECT
private slots:
    // The lists scroll a row at a time under every style, also one that would have them
    // scroll by pixels.
    void scrollsPerItemWhateverTheStyle() {
        class PerPixelStyle final : public QProxyStyle {
        public:
            // Changes the answer to one hint and leaves the others to the base style.
            int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* data) const override {
                if (hint == SH_ItemView_ScrollMode)
                    return QAbstractItemView::ScrollPerPixel;
                return QProxyStyle::styleHint(hint, option, widget, data);
            }
        };
        // Declared before the views so that it outlives them, as setStyle does not take ownership.
        PerPixelStyle style;
        // The plain list view proves that the style takes effect. Without that check, ours could
        // pass merely because the hint was never asked for.
        QListView plain;
        plain.setStyle(&style);
        QCOMPARE(plain.verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
        ListView view;
        view.setStyle(&style);
        QCOMPARE(view.verticalScrollMode(), QAbstractItemView::ScrollPerItem);
    }

    // Rows our delegate paints itself beside rows it leaves to the style (a focus frame, a
    // text wider than the row), each against Qt's delegate, in every state a row can be in.
    void rowsPaintAsQtsDelegate_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("state");
        // Seven texts in each set, so rows 0 to 4, which the states below pick, exist in both. The
        // 300 letters in row 3 of the second set are far wider than the 200 pixel view.
        const QList<std::pair<const char*, QStringList>> sets = {
            {"scripts",
             {u"item"_s, u"\u0645\u0631\u062d\u0628\u0627 \u0628\u0643"_s,
              u"\u05e9\u05dc\u05d5\u05dd"_s, u"\u6f22\u5b57\u304b\u306a"_s,
              u"e\u0301 \u00df \u00c5 \u01c5"_s, u"\U0001F600 face"_s, u"g y p q j"_s}},
            {"blanks and widths",
             {u""_s, u"  two  blanks  "_s, u"tab\there"_s, QString(300, u'W'), u"W"_s,
              QString(26, u'm'), u"last"_s}},
        };
        for (const auto& [name, texts] : sets) {
            for (const char* state : {"plain", "selected", "disabled", "alternating", "focus"})
                QTest::addRow("%s, %s", name, state) << texts << QString::fromLatin1(state);
        }
    }
    void rowsPaintAsQtsDelegate() {
        QFETCH(QStringList, texts);
        QFETCH(QString, state);
        // Starts without rows, because Pair would fill in its "item" texts; the row's own texts
        // replace them in both models.
        Pair pair(0, 0, QAbstractItemView::MultiSelection, QAbstractItemView::ScrollPerItem);
        for (QStringListModel* model : {&pair.ourModel, &pair.qtModel})
            model->setStringList(texts);
        for (QAbstractItemView* view : pair.views()) {
            if (state == u"selected") {
                // In the second set these are the empty text, the one wider than the view and a
                // single letter.
                for (int row : {0, 3, 4})
                    view->selectionModel()->select(view->model()->index(row, 0),
                                                   QItemSelectionModel::Select);
            }
            view->setAlternatingRowColors(state == u"alternating");
        }
        // Both at once, so that the focus goes to neither; Qt's would pick a current row.
        pair.window.setEnabled(state != u"disabled");
        if (state != u"focus") {
            compareStates(pair, state);
            return;
        }
        // Each looked at while it has the focus.
        onEach(pair, state, [](QAbstractItemView* view) {
            // The key moves the current row from 2 to 3, so the focus frame is reached as a user
            // would reach it. In the second set it then lies on the text wider than the row.
            view->setFocus();
            view->setCurrentIndex(view->model()->index(2, 0));
            QTest::keyClick(view, Qt::Key_Down);
        });
    }

    void scrollsAndHitsAsQtsListView_data() {
        QTest::addColumn<QAbstractItemView::ScrollMode>("scrollMode");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("extent");
        const auto add = [](const char* name, int n, int extent) {
            addScrollModes(name, [=](QTestData& row) { row << n << extent; });
        };
        // An extent of 0 means none is set; 900 is wider than the 200 pixel views and 60 is
        // narrower.
        add("empty", 0, 0);
        add("one row", 1, 0);
        add("rows that fit", 6, 0);
        add("rows that scroll", 40, 0);
        add("rows that scroll, wider than the view", 40, 900);
        add("rows narrower than the view", 40, 60);
        add("many rows", 32767, 0);
    }
    void scrollsAndHitsAsQtsListView() {
        QFETCH(QAbstractItemView::ScrollMode, scrollMode);
        QFETCH(int, n);
        QFETCH(int, extent);
        Pair pair(n, extent, QAbstractItemView::SingleSelection, scrollMode);
        compareStates(pair, QStringLiteral("the start"));
        const int last = pair.qt->verticalScrollBar()->maximum();
        // The bars limit a value to their range: with last at 30 the steps are 1, 15, 30 and 35,
        // and the 35 ends at 30. In a list that fits, last is 0 and the view must stay where it
        // is. The horizontal bar gets seven times the value, limited in the same way.
        for (int value : {1, last / 2, last, last + 5}) {
            for (QAbstractItemView* view : pair.views()) {
                view->verticalScrollBar()->setValue(value);
                view->horizontalScrollBar()->setValue(value * 7);
            }
            compareStates(pair, QStringLiteral("scrolling to %1").arg(value));
        }
        // The views stand at their end by now, so this notch down has nowhere left to go.
        for (QAbstractItemView* view : pair.views())
            wheel(view, 1);
        compareStates(pair, QStringLiteral("a turn of the wheel"));
    }

    // Every way a user scrolls, one after another from the top, on a list scrolled by rows and
    // on one that also scrolls sideways.
    void everyWayToScrollPaintsAsQtsListView_data() {
        QTest::addColumn<QAbstractItemView::ScrollMode>("scrollMode");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("extent");
        const auto add = [](const char* name, int n, int extent) {
            addScrollModes(name, [=](QTestData& row) { row << n << extent; });
        };
        add("rows that scroll", 40, 0);
        add("rows that scroll, wider than the view", 40, 900);
        add("many rows", 30000, 0);
        add("many rows, wider than the view", 30000, 900);
    }
    void everyWayToScrollPaintsAsQtsListView() {
        QFETCH(QAbstractItemView::ScrollMode, scrollMode);
        QFETCH(int, n);
        QFETCH(int, extent);
        Pair pair(n, extent, QAbstractItemView::SingleSelection, scrollMode);
        // Does one action on both views and compares them. Nothing is reset in between, so each
        // step starts where the one before it ended, and moving a step changes what the later ones
        // test.
        const auto both = [&](const QString& what,
                              const std::function<void(QAbstractItemView*)>& act) {
            for (QAbstractItemView* view : pair.views())
                act(view);
            compareStates(pair, what);
        };
        both(u"a notch of the wheel down"_s, [](QAbstractItemView* view) { wheel(view, 1); });
        // Three events without a settle between them, so the scrolls may pile up before the view
        // is painted.
        both(u"three notches down at once"_s, [](QAbstractItemView* view) {
            for (int notch = 0; notch < 3; ++notch)
                wheel(view, 1);
        });
        both(u"a notch up"_s, [](QAbstractItemView* view) { wheel(view, -1); });
        for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
            const QString name = orientation == Qt::Vertical ? u"down"_s : u"across"_s;
            // Without an extent there is no horizontal bar, and the loop covers the vertical one
            // alone.
            if (!barOf(pair.qt, orientation)->isVisible())
                continue;
            for (const auto& [part, partName] :
                 {std::pair(QStyle::SC_ScrollBarAddLine, "the forward arrow"),
                  std::pair(QStyle::SC_ScrollBarAddLine, "the forward arrow again"),
                  std::pair(QStyle::SC_ScrollBarSubLine, "the back arrow"),
                  std::pair(QStyle::SC_ScrollBarAddPage, "the groove after the thumb"),
                  std::pair(QStyle::SC_ScrollBarSubPage, "the groove before the thumb")}) {
                both(QStringLiteral("a click on %1 %2").arg(QLatin1String(partName), name),
                     [&](QAbstractItemView* view) { clickOn(barOf(view, orientation), part); });
            }
            // The thumb dragged half way, looked at while held, then to the end and let go.
            const QRect groove = partOf(barOf(pair.qt, orientation), QStyle::SC_ScrollBarGroove);
            // Measured on Qt's bar and used for both. The comparison just before has shown the two
            // bars to have the same range and value, so their thumbs lie in the same place.
            const QPoint from =
                partOf(barOf(pair.qt, orientation), QStyle::SC_ScrollBarSlider).center();
            const QPoint half = orientation == Qt::Vertical ? QPoint(from.x(), groove.center().y())
                                                            : QPoint(groove.center().x(), from.y());
            const QPoint end = orientation == Qt::Vertical ? QPoint(from.x(), groove.bottom())
                                                           : QPoint(groove.right(), from.y());
            QList<Seen> held;
            for (QAbstractItemView* view : pair.views()) {
                QScrollBar* bar = barOf(view, orientation);
                QTest::mousePress(bar, Qt::LeftButton, {}, from);
                // The thumb travels in two moves, as in a real drag: from 20 to 70 it passes 45.
                QTest::mouseMove(bar, (from + half) / 2);
                QTest::mouseMove(bar, half);
                Pair::settle();
                // Taken before the button is let go, while the view is still following the thumb.
                held << seen(*view);
                QTest::mouseMove(bar, end);
                QTest::mouseRelease(bar, Qt::LeftButton, {}, end);
            }
            compareSeen(pair, held[0], held[1],
                        QStringLiteral("the thumb held half way %1").arg(name));
            compareStates(pair, QStringLiteral("the thumb dragged to the end %1").arg(name));
        }
        // From the middle there are rows out of sight on both sides, so the changes above, in and
        // below the view are different cases.
        for (QAbstractItemView* view : pair.views())
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
        compareStates(pair, u"scrolling to the middle"_s);
        // insertRows makes empty rows, which then get their texts. The view thus sees an insertion
        // first and data changes after it.
        both(u"rows added above the middle"_s, [](QAbstractItemView* view) {
            QAbstractItemModel* model = view->model();
            model->insertRows(0, 3);
            for (int row = 0; row < 3; ++row)
                model->setData(model->index(row, 0), QStringLiteral("new %1").arg(row));
        });
        // With "new 0" to "new 2" on top, rows 1 to 5 are "new 1", "new 2" and "item 0" to "item
        // 2". "new 0" is then followed by "item 3".
        both(u"rows removed above the middle"_s,
             [](QAbstractItemView* view) { view->model()->removeRows(1, 5); });
        both(u"rows removed in view"_s, [](QAbstractItemView* view) {
            view->model()->removeRows(view->indexAt(QPoint(2, 30)).row(), 2);
        });
        both(u"a row added at the end"_s, [](QAbstractItemView* view) {
            QAbstractItemModel* model = view->model();
            model->insertRows(model->rowCount(), 1);
            model->setData(model->index(model->rowCount() - 1, 0), u"last"_s);
        });
        // From 900 the extents are 1200, 450 and 900, and a wider one is set each time the bar has
        // to grow again. From 0 they are 300, 0 and 0, so a horizontal bar comes and goes.
        for (const int wider : {extent + 300, extent / 2, extent}) {
            pair.setExtent(wider);
            compareStates(pair, QStringLiteral("the extent set to %1 while scrolled").arg(wider));
        }
    }

    // Qt scrolls a clicked row that is partly hidden into view a moment after the click,
    // unless the user scrolls first.
    void aScrollCancelsTheScrollToAClickedRow_data() {
        QTest::addColumn<QAbstractItemView::ScrollMode>("scrollMode");
        addScrollModes("40 rows", [](QTestData&) {});
    }
    void aScrollCancelsTheScrollToAClickedRow() {
        QFETCH(QAbstractItemView::ScrollMode, scrollMode);
        Pair pair(40, 0, QAbstractItemView::SingleSelection, scrollMode);
        // Click, wheel and wait form one action, because comparing after the click would use up
        // the moment in which the wheel can still cancel.
        onEach(pair, u"a click on the partly hidden last row, then four notches down"_s,
               [](QAbstractItemView* view) {
                   QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                                     QPoint(20, view->viewport()->height() - 2));
                   wheel(view, 4);
                   // Long enough for a scroll that was still pending to run and show up in the
                   // comparison.
                   QTest::qWait(QApplication::doubleClickInterval() + 200);
               });
    }

    void keysMoveAsInQtsListView_data() {
        QTest::addColumn<QAbstractItemView::ScrollMode>("scrollMode");
        QTest::addColumn<int>("n");
        QTest::addColumn<QAbstractItemView::SelectionMode>("mode");
        QTest::addColumn<Keys>("keys");
        const Qt::KeyboardModifiers none;
        // Goes past both ends on purpose: Page Down and Down after End, Up and Page Up after Home.
        // Right and Left are keys that have no next column to go to.
        const Keys walk = {
            {Qt::Key_Down, none},     {Qt::Key_Down, none},     {Qt::Key_PageDown, none},
            {Qt::Key_PageDown, none}, {Qt::Key_Up, none},       {Qt::Key_PageUp, none},
            {Qt::Key_End, none},      {Qt::Key_PageDown, none}, {Qt::Key_Down, none},
            {Qt::Key_PageUp, none},   {Qt::Key_Home, none},     {Qt::Key_Up, none},
            {Qt::Key_PageUp, none},   {Qt::Key_Right, none},    {Qt::Key_Left, none},
            {Qt::Key_End, none}};
        // Down selects row 1, and Shift+Down stretches that to rows 1 and 2. Ctrl+Page Up moves
        // the current row without touching the selection, Ctrl+Space toggles the row it lands on,
        // and Shift+Home ends with a range up to the top.
        const Keys ranges = {{Qt::Key_Down, none},
                             {Qt::Key_Down, Qt::ShiftModifier},
                             {Qt::Key_PageDown, Qt::ShiftModifier},
                             {Qt::Key_Up, Qt::ShiftModifier},
                             {Qt::Key_End, Qt::ShiftModifier},
                             {Qt::Key_PageUp, Qt::ControlModifier},
                             {Qt::Key_Space, Qt::ControlModifier},
                             {Qt::Key_Home, Qt::ShiftModifier}};
        const auto add = [](const char* name, int n, QAbstractItemView::SelectionMode mode,
                            const Keys& keys) {
            addScrollModes(name, [=](QTestData& row) { row << n << mode << keys; });
        };
        const auto single = QAbstractItemView::SingleSelection;
        const auto extended = QAbstractItemView::ExtendedSelection;
        add("one row", 1, single, walk);
        add("rows that fit", 6, single, walk);
        add("rows that scroll", 40, single, walk);
        add("many rows", 32767, single, walk);
        add("ranges in rows that scroll", 40, extended, ranges);
        add("ranges in many rows", 32767, extended, ranges);
        // Typed quickly enough to count as one search, the keys spell "item 312". Forty rows have
        // an "item 31" but no "item 312", while 32767 rows have both. Down and a last letter
        // follow, to move on from the row found.
        const Keys search = {{Qt::Key_I, none}, {Qt::Key_T, none},     {Qt::Key_E, none},
                             {Qt::Key_M, none}, {Qt::Key_Space, none}, {Qt::Key_3, none},
                             {Qt::Key_1, none}, {Qt::Key_2, none},     {Qt::Key_Down, none},
                             {Qt::Key_I, none}};
        add("type-ahead in rows that scroll", 40, single, search);
        add("type-ahead in many rows", 32767, single, search);
    }
    void keysMoveAsInQtsListView() {
        QFETCH(QAbstractItemView::ScrollMode, scrollMode);
        QFETCH(int, n);
        QFETCH(QAbstractItemView::SelectionMode, mode);
        QFETCH(Keys, keys);
        Pair pair(n, 0, mode, scrollMode);
        // Ours never picks a current item on gaining focus (see ListView); start from one.
        for (QAbstractItemView* view : pair.views()) {
            view->setFocus();
            // NoUpdate makes row 0 current without selecting it, so the first key meets an empty
            // selection.
            view->selectionModel()->setCurrentIndex(view->model()->index(0, 0),
                                                    QItemSelectionModel::NoUpdate);
        }
        // Each view is looked at while it has the focus, as a user sees the list they type in.
        onEach(pair, u"the start"_s, [](QAbstractItemView* view) { view->setFocus(); });
        for (const auto& [key, modifiers] : keys) {
            // The key sequence serves as the step's name in a failure, such as "Shift+Down".
            onEach(pair, QKeySequence(int(modifiers) | key).toString(),
                   [key = key, modifiers = modifiers](QAbstractItemView* view) {
                       // Looking at the other view took the focus away, so it is fetched back
                       // before each key.
                       view->setFocus();
                       QTest::keyClick(view, Qt::Key(key), modifiers);
                   });
        }
    }

    void scrollToAsQtsListView_data() {
        QTest::addColumn<QAbstractItemView::ScrollMode>("scrollMode");
        // The hint travels as a plain int and is cast back where scrollTo is called.
        QTest::addColumn<int>("hint");
        const auto add = [](const char* name, QAbstractItemView::ScrollHint hint) {
            addScrollModes(name, [=](QTestData& row) { row << int(hint); });
        };
        add("ensure visible", QAbstractItemView::EnsureVisible);
        add("at the top", QAbstractItemView::PositionAtTop);
        add("at the bottom", QAbstractItemView::PositionAtBottom);
        add("at the centre", QAbstractItemView::PositionAtCenter);
    }
    void scrollToAsQtsListView() {
        QFETCH(QAbstractItemView::ScrollMode, scrollMode);
        QFETCH(int, hint);
        Pair pair(400, 900, QAbstractItemView::SingleSelection, scrollMode);
        // Each scroll starts from where the last one left the view, so the order matters: far down
        // to 250, one row on, a few back to 244, the last row, and up again to the top. With
        // "ensure visible" the place a row ends up at depends on the side it is reached from.
        for (int row : {0, 3, 250, 251, 244, 399, 1, 200, 201}) {
            for (QAbstractItemView* view : pair.views())
                view->scrollTo(view->model()->index(row, 0), QAbstractItemView::ScrollHint(hint));
            compareStates(pair, QStringLiteral("scrolling to row %1").arg(row));
        }
    }

    // A press, a drag across rows (down, then back above the press) and the release, each on
    // the last line of pixels of its row.
    void dragSelectsAsInQtsListView_data() {
        QTest::addColumn<QAbstractItemView::ScrollMode>("scrollMode");
        addScrollModes("40 rows", [](QTestData&) {});
    }
    void dragSelectsAsInQtsListView() {
        QFETCH(QAbstractItemView::ScrollMode, scrollMode);
        Pair pair(40, 0, QAbstractItemView::ExtendedSelection, scrollMode);
        for (QAbstractItemView* view : pair.views())
            view->scrollTo(view->model()->index(10, 0), QAbstractItemView::PositionAtTop);
        const auto rowY = [&](int row) {
            // bottom() is the last line that still belongs to the row; one further would hit the
            // next.
            return pair.qt->visualRect(pair.qt->model()->index(row, 0)).bottom();
        };
        // With the press on row 12 the selection should run 12-12, 12-14, 12-16, and then, turned
        // round above the press, 11-12 and 10-12.
        const QList<int> path = {12, 14, 16, 11, 10};
        onEach(pair, u"the press"_s, [&](QAbstractItemView* view) {
            QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(20, rowY(path[0])));
        });
        for (int row : path.mid(1)) {
            onEach(pair, QStringLiteral("the drag to row %1").arg(row),
                   [&](QAbstractItemView* view) {
                       // The press on the other view took the focus.
                       view->setFocus();
                       // Built by hand so that it names the left button as held, without which a
                       // move is no drag.
                       QMouseEvent move(QEvent::MouseMove, QPointF(20, rowY(row)),
                                        view->viewport()->mapToGlobal(QPointF(20, rowY(row))),
                                        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
                       QApplication::sendEvent(view->viewport(), &move);
                   });
        }
        onEach(pair, u"the release"_s, [&](QAbstractItemView* view) {
            view->setFocus();
            // Let go where the last move ended, so the release itself moves nothing.
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(20, rowY(10)));
        });
    }
};

QTEST_MAIN(tst_listview)
#include "tst_listview.moc"
