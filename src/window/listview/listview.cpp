/*
 * Places, paints, scrolls and hit-tests rows of equal height by arithmetic on one cached item
 * size, in place of the layout that QListView would keep. doItemsLayout() drops the size,
 * itemSize() asks the delegate for it when it is next needed, and updateGeometries() turns it into
 * scroll bar ranges. A viewport point becomes a row through the vertical offset and a division; a
 * row becomes a viewport rectangle through a multiplication and both offsets. Painting, selecting
 * and scrolling build on these two conversions, so a change in what a row measures has to be
 * followed by doItemsLayout(). Drags leave as copies, and drops are handed to listeners rather
 * than to the model.
 */
#include "listview.h"

#include "listitemdelegate.h"

#include <algorithm>
#include <QAccessible>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace quorvane {

ListView::ListView(QWidget* parent)
    : QListView(parent)
    , m_delegate(new ListItemDelegate(this)) {
    setDefaultDropAction(Qt::CopyAction);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideNone);
    // Qt's own delegate goes first, as QComboBox::setItemDelegate does it: replacing a delegate
    // that is still there takes it off the view through string-based disconnects, the dearest
    // part of making a list at start.
    delete itemDelegate();
    // The view does not take ownership of a delegate set this way; this one is freed as the view's
    // child.
    setItemDelegate(m_delegate);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows at a time, as a list box scrolls, whatever the style would pick.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The policy doubles as the switch for sideways scrolling: contentsWidth() and
    // updateGeometries() read ScrollBarAlwaysOff as contents exactly as wide as the viewport.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The extent goes to the delegate first and the layout comes last: the layout drops the size
// measured with the old extent, and the next measurement has to find the new one.
void ListView::setHorizontalExtent(int pixels) {
    m_delegate->extent = pixels;
    setHorizontalScrollBarPolicy(pixels > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    doItemsLayout();
}

// The caller owns the object returned. Listeners connected directly have filled it by the time the
// emit returns, so it can go straight into a drag.
QMimeData* ListView::dragData() {
    QMimeData* data = m_makeDragData ? m_makeDragData() : new QMimeData;
    emit startingDrag(data);
    return data;
}

// Qt's own drag carries the model's item format and may remove the items after a move; ours
// always carries the handler's data (the handler reads the list itself) and never takes
// anything away.
void ListView::startDrag(Qt::DropActions) {
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the data, and Qt deletes the drag object itself when the drag is
    // over, so nothing is freed here.
    drag->setMimeData(dragData());
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void ListView::dragEnterEvent(QDragEnterEvent* event) {
    // Qt sends moves and the drop only to a widget that accepted the enter event, so entering has
    // to pass the same test as moving.
    dragMoveEvent(event);
}

void ListView::dragMoveEvent(QDragMoveEvent* event) {
    if (takesDrops() && event->mimeData()->hasText()) {
        // accept() answers with the action set just before. acceptProposedAction() would answer
        // with the source's proposal, which can be a move, after which the source may delete what
        // it gave.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

bool ListView::takesDrops() const {
    // Asked afresh each time, so the list starts and stops taking drops as listeners connect and
    // disconnect, with no flag to keep in step.
    return isSignalConnected(QMetaMethod::fromSignal(&ListView::dropped));
}

void ListView::dropEvent(QDropEvent* event) {
    if (!takesDrops() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The data belongs to the drag and lasts no longer than this event, so a listener that needs
    // it later must copy it. QListView's handler is not called, as it would offer the drop to the
    // model.
    emit dropped(event->mimeData());
}

// Keys without an entry give 0, and keyReleaseEvent() still reports them with that code. Letters
// come out as their capitals whatever the Shift state: Key_A is 65.
int ListView::virtualKeyCode(int qtKey) {
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // the same codes as the characters
    switch (qtKey) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        return 0;
    }
}

void ListView::mousePressEvent(QMouseEvent* event) {
    // Qt's handling goes first, so that for a Shift click the range selected below replaces Qt's
    // instead of being overwritten by it. After a plain click on row 3 and a Ctrl click on row 7,
    // a Shift click on row 5 selects rows 3 to 5, not 5 to 7.
    QListView::mousePressEvent(event);
    if (selectionMode() != ExtendedSelection || event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) {
        // Shift and Ctrl clicks leave the anchor alone, so several Shift clicks in turn pivot on
        // the same row. Being a persistent index, it moves with its row when rows are inserted
        // above.
        m_anchor = index;
        return;
    }
    // The anchor turns invalid when its row is removed or the model is reset; Qt's own selection
    // then stands.
    if (!(modifiers & Qt::ShiftModifier) || !m_anchor.isValid())
        return;
    // A range with its top below its bottom is invalid and would select nothing, hence the
    // ordering when the click is above the anchor.
    const QItemSelection range(model()->index(std::min(m_anchor.row(), index.row()), 0),
                               model()->index(std::max(m_anchor.row(), index.row()), 0));
    selectionModel()->select(range, modifiers & Qt::ControlModifier
                                        ? QItemSelectionModel::Select
                                        : QItemSelectionModel::ClearAndSelect);
}

void ListView::keyReleaseEvent(QKeyEvent* event) {
    QListView::keyReleaseEvent(event);
    // Holding a key down repeats presses, not releases.
    if (event->isAutoRepeat())
        return;
    emit keyUp(virtualKeyCode(event->key()), event->modifiers());
}

void ListView::focusInEvent(QFocusEvent* event) {
    if (currentIndex().isValid() || event->reason() == Qt::MouseFocusReason) {
        QListView::focusInEvent(event);
        return;
    }
    // Qt leaves the current item alone only for focus that comes with a mouse press.
    QFocusEvent withoutPick(event->type(), Qt::MouseFocusReason);
    QListView::focusInEvent(&withoutPick);
    event->setAccepted(withoutPick.isAccepted());
}

// Gives 0 without a model, which lets the geometry functions run before a model is set and after
// it is taken away.
int ListView::rows() const {
    return model() != nullptr ? model()->rowCount(rootIndex()) : 0;
}

// Measured on first use and kept until doItemsLayout() clears it. With no rows nothing is stored
// and the size stays invalid, at -1 by -1, so the first row to arrive is measured at the next
// call.
QSize ListView::itemSize() const {
    if (!m_itemSize.isValid() && rows() > 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex last = rowIndex(rows() - 1);
        m_itemSize = itemDelegateForIndex(last)->sizeHint(option, last);
    }
    return m_itemSize;
}

int ListView::rowHeight() const {
    // At least 1, because row heights are divided by in several places and an empty list's item
    // height is -1.
    return std::max(1, itemSize().height());
}

int ListView::rowsPerPage() const {
    // Counts whole rows: a viewport 100 high with rows of 15 gives 6, leaving out the seventh that
    // shows in part.
    return std::max(1, viewport()->height() / rowHeight());
}

// Uses the model unchecked, so ask only for a row known to be below rows().
QModelIndex ListView::rowIndex(int row) const {
    return model()->index(row, modelColumn(), rootIndex());
}

int ListView::contentsWidth() const {
    // Qt's list view makes the contents as wide as the viewport when nothing scrolls sideways.
    return horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? viewport()->width()
                                                                 : itemSize().width();
}

QRect ListView::rowRect(int row) const {
    const int height = rowHeight();
    // At least as wide as the viewport, so that a click to the right of a short text still hits
    // its row.
    const int width = std::max({itemSize().width(), contentsWidth(), viewport()->width()});
    return {0, row * height, width, height};
}

int ListView::rowAtY(int y) const {
    const int contentsY = y + verticalOffset();
    // Tested before dividing, since C++ rounds toward zero: -5 / 15 is 0 and would name the first
    // row. With an offset of 45 and rows of 15, y = 20 gives 65 / 15, row 4.
    if (contentsY < 0)
        return -1;
    const int row = contentsY / rowHeight();
    return row < rows() ? row : -1;
}

void ListView::doItemsLayout() {
    // Cleared before the base call, which runs updateGeometries() and so measures the rows again
    // for the new scroll ranges.
    m_itemSize = QSize();
    // Qt's own layout would place every row; ours has nothing to place, only the scroll bars
    // to set and the viewport to paint.
    QAbstractItemView::doItemsLayout();
}

// The rectangle is not clipped: for a row scrolled out of view it lies outside the viewport, and
// scrollTo() relies on that to tell which way to go. An index that is not a row of this list gives
// an invalid rectangle.
QRect ListView::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
        index.column() != modelColumn() || index.row() >= rows())
        return {};
    return rowRect(index.row()).translated(-horizontalOffset(), -verticalOffset());
}

QModelIndex ListView::indexAt(const QPoint& point) const {
    const int row = rowAtY(point.y());
    if (row < 0)
        return {};
    const QModelIndex index = rowIndex(row);
    // The row was found from the height alone; this turns away a point to the side of it, such as
    // x = -1 in a left-to-right list that is not scrolled.
    return visualRect(index).contains(point) ? index : QModelIndex();
}

int ListView::verticalOffset() const {
    const int value = verticalScrollBar()->value();
    // The bar counts rows in this mode while callers work in pixels: value 3 with rows of 15 is an
    // offset of 45.
    return verticalScrollMode() == ScrollPerItem ? value * rowHeight() : value;
}

int ListView::horizontalOffset() const {
    const QScrollBar* bar = horizontalScrollBar();
    // Right to left, value 0 shows the right-hand end of the contents: with a maximum of 200,
    // value 0 gives offset 200 and value 200 gives 0.
    return isRightToLeft() ? bar->maximum() - bar->value() : bar->value();
}

void ListView::scrollContentsBy(int dx, int dy) {
    // Not QListView's: it turns steps into pixels through the layout it keeps, and without one
    // it scrolls nothing and leaves the old rows on screen.
    if (verticalScrollMode() == ScrollPerItem)
        dy *= rowHeight();
    // Moves the pixels already painted and leaves just the uncovered strip to paint. Two steps
    // down arrive as dy = -2 and become -30 with rows of 15. dx changes sign right to left because
    // horizontalOffset() falls there as the bar's value rises.
    viewport()->scroll(isRightToLeft() ? -dx : dx, dy);
    // Moving nothing, this stops what QListView stops on every scroll: the scroll to a clicked
    // row that Qt delays past a double click.
    QListView::scrollContentsBy(0, 0);
}

// Moves the vertical bar alone, so a list scrolled sideways stays where it is when the current
// item changes.
void ListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (index.parent() != rootIndex() || index.column() != modelColumn())
        return;
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const QRect area = viewport()->rect();
    if (hint == EnsureVisible && area.contains(rect)) {
        viewport()->update(rect);
        return;
    }
    if (hint == EnsureVisible) {
        // A row wider than the viewport is in view when its height is.
        if (rect.top() < area.top())
            hint = PositionAtTop;
        else if (rect.bottom() > area.bottom())
            hint = PositionAtBottom;
        else
            return;
    }
    QScrollBar* bar = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerPixel) {
        // The rectangle is relative to the viewport; adding the bar's value gives the row's place
        // in the contents.
        const int top = bar->value() + rect.top();
        switch (hint) {
        case PositionAtBottom:
            bar->setValue(top + rect.height() - area.height());
            break;
        case PositionAtCenter:
            bar->setValue(top - (area.height() - rect.height()) / 2);
            break;
        default:
            bar->setValue(top);
            break;
        }
        return;
    }
    const int row = index.row();
    // The rows that fit above and with it, as Qt counts them.
    const int fitting = std::min(row + 1, rowsPerPage());
    switch (hint) {
    case PositionAtBottom:
        // With row 20 and 6 rows fitting, the value is 15, so rows 15 to 20 show. For row 2 just 3
        // rows count and the value is 0, never less.
        bar->setValue(row - fitting + 1);
        break;
    case PositionAtCenter:
        bar->setValue(row - fitting / 2);
        break;
    default:
        bar->setValue(row);
        break;
    }
}

// Returns where the cursor would go; Qt's key handling makes it current and selects. Without a
// current item any action leads to the first row, the one paintEvent() marks with the focus frame.
// At either end the current index comes back unchanged.
QModelIndex ListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    const int n = rows();
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return n > 0 ? rowIndex(0) : QModelIndex();
    const int row = current.row();
    const bool pageFits = rowHeight() < viewport()->height();
    switch (action) {
    case MoveUp:
    case MovePrevious:
        return row > 0 ? rowIndex(row - 1) : current;
    case MoveDown:
    case MoveNext:
        return row + 1 < n ? rowIndex(row + 1) : current;
    case MovePageUp:
        if (!pageFits)
            return moveCursor(MoveUp, {});
        // One row less than a page, so the old row stays in view: with 6 rows to a page, row 10
        // goes up to row 5 and down to row 15.
        return rowIndex(std::max(0, row - rowsPerPage() + 1));
    case MovePageDown:
        if (!pageFits)
            return moveCursor(MoveDown, {});
        return rowIndex(std::min(n - 1, row + rowsPerPage() - 1));
    case MoveHome:
        return rowIndex(0);
    case MoveEnd:
        return rowIndex(n - 1);
    default: // one column: nothing lies to either side
        return current;
    }
}

void ListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    if (selectionModel() == nullptr)
        return;
    QItemSelection selection;
    int first = -1;
    int last = -1;
    if (rect.width() == 1 && rect.height() == 1) {
        first = last = rowAtY(rect.top());
    } else if (state() == DragSelectingState) {
        // Every row the rubber band touches.
        const QRect band = rect.normalized();
        const int top = band.top() + verticalOffset();
        const int bottom = band.bottom() + verticalOffset();
        // The same rounding concern as in rowAtY(): a band wholly above the rows has to be ruled
        // out before dividing. With rows of 15, a band from 20 to 50 touches rows 1 to 3.
        if (bottom >= 0 && top < rows() * rowHeight()) {
            first = std::max(0, top / rowHeight());
            last = std::min(rows() - 1, bottom / rowHeight());
        }
    } else {
        // From the row at one corner to the row at the other, when both are rows.
        const int from = rowAtY(rect.top());
        const int to = rowAtY(rect.bottom());
        if (from >= 0 && to >= 0) {
            // The rectangle is not normalized here, so its top may lie below its bottom when the
            // selection runs upward.
            first = std::min(from, to);
            last = std::max(from, to);
        }
    }
    if (first >= 0 && last >= first)
        selection.select(rowIndex(first), rowIndex(last));
    // Applied even when no row was found: a command that clears, given an empty selection, is what
    // deselects everything.
    selectionModel()->select(selection, command);
}

QRegion ListView::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    const QRect area = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex())
            continue;
        // The rows of a range adjoin, so its first and last rows bound it and one rectangle does
        // for the whole range, however many rows it has.
        const QRect rect(visualRect(rowIndex(range.top())).topLeft(),
                         visualRect(rowIndex(range.bottom())).bottomRight());
        if (area.intersects(rect))
            region += rect;
    }
    return region;
}

void ListView::updateGeometries() {
    QScrollBar* across = horizontalScrollBar();
    QScrollBar* down = verticalScrollBar();
    const int n = rows();
    // The row count is tested before the columns because it is 0 without a model, which keeps
    // model() from being used then.
    if (geometry().isEmpty() || n <= 0 || model()->columnCount(rootIndex()) <= 0) {
        across->setRange(0, 0);
        down->setRange(0, 0);
    } else {
        const QSize step = itemSize();
        across->setSingleStep(step.width());
        across->setPageStep(viewport()->width());
        // Contents narrower than the viewport give a negative maximum, which setRange() turns into
        // the minimum: 80 in a viewport of 200 gives 0 to 0.
        across->setRange(0, contentsWidth() - viewport()->width());
        const int height = viewport()->height();
        if (verticalScrollMode() == ScrollPerItem) {
            // One step a row; a page is the rows that fit, all of them and one more when the
            // rows fit whole.
            const int page = n * rowHeight() <= height ? n + 1 : height / rowHeight();
            down->setSingleStep(1);
            down->setPageStep(page);
            // With 100 rows of 15 in a height of 100, a page is 6 and the range ends at 94, where
            // rows 94 to 99 show. With 5 rows the page is 6 and the maximum of -1 becomes 0.
            down->setRange(0, n - page);
        } else {
            down->setSingleStep(step.height());
            down->setPageStep(height);
            down->setRange(0, n * rowHeight() - height);
        }
    }
    QAbstractItemView::updateGeometries();
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        across->setRange(0, 0);
}

void ListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Qt's list view tells assistive tools the item's place in its own layout.
    if (QAccessible::isActive() && current.isValid()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        // With a single column, an item's child number is its row.
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
    QAbstractItemView::currentChanged(current, previous);
}

void ListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    if (QAccessible::isActive()) {
        // Tells of the first row of the first range alone, however many rows changed. Either side
        // of a change can be empty, hence the check. The parameter hides the member function
        // rows() inside the lambda.
        const auto tell = [this](const QItemSelection& rows, QAccessible::Event what) {
            if (rows.isEmpty() || !rows.first().isValid())
                return;
            QAccessibleEvent event(this, what);
            event.setChild(rows.first().top());
            QAccessible::updateAccessibility(&event);
        };
        tell(selected, QAccessible::SelectionAdd);
        tell(deselected, QAccessible::SelectionRemove);
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}

bool ListView::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        // Kept for paintEvent(), since Qt's own hover index is private to it. The base call below
        // still does Qt's part, including the repaints.
        m_hover = indexAt(static_cast<QHoverEvent*>(event)->position().toPoint());
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        m_hover = QModelIndex();
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void ListView::paintEvent(QPaintEvent* event) {
    {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        // This painter lives in a block of its own because it must have ended before the focus
        // frame's painter opens on the same viewport.
        QStylePainter painter(viewport());
        const QModelIndex current = currentIndex();
        const QItemSelectionModel* selections = selectionModel();
        const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
        const QStyle::State state = option.state;
        const bool enabled = (state & QStyle::State_Enabled) != 0;
        const int widest = std::max(viewport()->width(), contentsWidth());
        const QRect area = event->rect();
        const int n = rows();
        // Just the rows that the exposed area touches are painted: with an offset of 45 and rows
        // of 15, an area from 20 to 50 covers rows 4 to 6. In an empty list last is -1 and the
        // loop does not run.
        const int first = std::max(0, (area.top() + verticalOffset()) / rowHeight());
        const int last = std::min(n - 1, (area.bottom() + verticalOffset()) / rowHeight());
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = rowIndex(row);
            option.rect = visualRect(index);
            option.rect.setWidth(std::min(widest, option.rect.width()));
            // One option serves every row, so each starts from the saved state; otherwise a
            // selected or disabled row would pass its flags on to the next.
            option.state = state;
            if (selections != nullptr && selections->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (enabled) {
                const bool itemEnabled = (model()->flags(index) & Qt::ItemIsEnabled) != 0;
                if (!itemEnabled)
                    option.state &= ~QStyle::State_Enabled;
                // Set for enabled rows too, to undo the disabled colours a row before may have
                // left. In a disabled view the group from initViewItemOption() stands.
                option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal
                                                                : QPalette::Disabled);
            }
            if (focus && index == current) {
                option.state |= QStyle::State_HasFocus;
                if (this->state() == EditingState)
                    option.state |= QStyle::State_Editing;
            }
            option.state.setFlag(QStyle::State_MouseOver, index == m_hover);
            if (alternatingRowColors()) {
                option.features.setFlag(QStyleOptionViewItem::Alternate, (row & 1) != 0);
                const QStyle::State withSelection = option.state;
                // The row's background is drawn as if unselected, and the flag is put back for the
                // delegate, which paints on top.
                option.state &= ~QStyle::State_Selected;
                painter.drawPrimitive(QStyle::PE_PanelItemViewRow, option);
                option.state = withSelection;
            }
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
    }
    if (!hasFocus() || currentIndex().isValid())
        return;
    // Without a current item Qt draws no focus at all; mark the row the arrow keys start from,
    // one line high in an empty list. The style draws it only after keyboard navigation.
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // Asks the model directly, as rowIndex() needs a model; an empty list gives an invalid index
    // and so the one-line frame.
    const QModelIndex top = model() != nullptr ? model()->index(0, 0) : QModelIndex();
    option.rect = top.isValid() ? visualRect(top)
                                : QRect(0, 0, viewport()->width(), fontMetrics().height() + 2);
    option.rect.setWidth(std::max(option.rect.width(), viewport()->width()));
    option.backgroundColor = palette().color(QPalette::Base);
    QPainter painter(viewport());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

} // namespace quorvane
