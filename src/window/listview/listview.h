#pragma once

#include <functional>
#include <QListView>

class QMimeData;

namespace quorvane {

class ListItemDelegate;

// The view of every list box of the window. A list that starts drags carries what the
// listeners of startingDrag put into the data, as plain text, and only ever copies; a list
// that someone listens to for drops takes any drag that holds text and hands it on. Key
// releases are reported with their virtual-key codes (46 for Delete). On an extended-selection
// list a Shift click selects the range from the last plain click (Qt would start it at the
// last Ctrl click). Gaining focus never picks a current item (Qt would make the first item
// current when Tab reaches a list without one, which the model would take for a click); such
// a list shows its keyboard focus as a focus frame on its top row instead.
//
// Every row is one line high and as wide as the horizontal extent, so the extent alone sets
// the sideways scroll range. Row r lies at r times the row height: the view places, paints and
// hit-tests rows by arithmetic, where Qt's list view lays out every row after every change
// (about a millisecond at 32,767 rows, ten lists at once after a form-state load). Scrolling,
// selecting and moving the current item behave, and paint, as in Qt's list view; the lists
// scroll a row at a time whatever the style prefers (per pixel works too, for a caller who
// sets it).
//
// It derives from QListView, not QAbstractItemView, for what Qt gives list views alone: the
// accessible list with its rows (Qt's accessibility knows list views by class) and the item
// style options of a list (initViewItemOption). QListView's layout never runs, so its layout
// data stays empty and every function of it that reads them is overridden here: geometry
// (visualRect, indexAt, the offsets, updateGeometries, visualRegionForSelection), scrolling
// (scrollTo, and scrollContentsBy, which in QListView scrolls nothing without a layout; it is
// called with nothing to move for the one other thing it does, cancel Qt's delayed scroll to a
// clicked row), moveCursor, setSelection, paintEvent, the drag and drop events, and the
// accessibility events of the current item and the selection. Its other paths read no layout
// data and are used as they are: the mouse and wheel handling, type-ahead search, the
// selection modes, hover, and the relayout it asks for on changes of the model or size
// (doItemsLayout, here only the scroll bars). Given up: the drop indicator, the rubber band
// (setSelectionRectVisible), hidden rows (setRowHidden hides nothing), spacing, grids,
// wrapping, icon mode and batched layout.
class ListView final : public QListView {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    // The data a drag from this list carries now.
    QMimeData* dragData();
    // Makes the data object each drag starts with, for startingDrag to fill; a plain QMimeData
    // unless set.
    void setDragDataMaker(std::function<QMimeData*()> make) { m_makeDragData = std::move(make); }

    // Pixels across which the rows scroll sideways; 0: no sideways scrolling.
    void setHorizontalExtent(int pixels);

    static int virtualKeyCode(int qtKey);

    QRect visualRect(const QModelIndex& index) const override;
    QModelIndex indexAt(const QPoint& point) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;

signals:
    void keyUp(int keyCode, Qt::KeyboardModifiers modifiers);
    // A drag starts: what the listeners put into data is what it carries.
    void startingDrag(QMimeData* data);
    void dropped(const QMimeData* data);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    bool takesDrops() const;
    int rows() const;
    // The size of every row, from the delegate's hint for the last one (as Qt takes it).
    QSize itemSize() const;
    int rowHeight() const;
    // Rows that fit in the viewport, at least one.
    int rowsPerPage() const;
    // The row at a height in the viewport, or -1 where there is none.
    int rowAtY(int y) const;
    QModelIndex rowIndex(int row) const;
    // A row's rectangle in the contents, as wide as the contents or the viewport.
    QRect rowRect(int row) const;
    int contentsWidth() const;

    mutable QSize m_itemSize;
    QPersistentModelIndex m_hover;

    ListItemDelegate* m_delegate;
    QPersistentModelIndex m_anchor;
    std::function<QMimeData*()> m_makeDragData;
};

} // namespace quorvane
