#pragma once

#include <functional>
#include <QListView>

class QMimeData;

namespace quorvane {

class ListItemDelegate;

// The view of every list box of the window. A list that starts drags carries what its
// drag-start handler puts into the data, as plain text, and only ever copies; a list that
// accepts drops takes any drag that holds text and hands the data to its drop handler. Key
// releases are reported with their virtual-key codes (46 for Delete). On an extended-selection
// list a Shift click selects the range from the last plain click (Qt would start it at the
// last Ctrl click). Gaining focus never picks a current item (Qt would make the first item
// current when Tab reaches a list without one, which the model would take for a click); such
// a list shows its keyboard focus as a focus frame on its top row instead.
//
// Every row is one line high and as wide as the horizontal extent, so the extent alone sets
// the sideways scroll range, and Qt lays out all rows from one size.
class ListView final : public QListView {
    Q_OBJECT
public:
    using StartDragHandler = std::function<void(QMimeData& data)>;
    using DropHandler = std::function<void(const QMimeData& data)>;

    explicit ListView(QWidget* parent = nullptr);

    void setStartDragHandler(StartDragHandler handler) { m_startDrag = std::move(handler); }
    void setDropHandler(DropHandler handler) { m_drop = std::move(handler); }

    // The data a drag from this list carries now.
    QMimeData* dragData() const;

    // Pixels across which the rows scroll sideways; 0: no sideways scrolling.
    void setHorizontalExtent(int pixels);

    static int virtualKeyCode(int qtKey);

signals:
    void keyUp(int keyCode, Qt::KeyboardModifiers modifiers);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ListItemDelegate* m_delegate;
    QPersistentModelIndex m_anchor;
    StartDragHandler m_startDrag;
    DropHandler m_drop;
};

} // namespace quorvane
