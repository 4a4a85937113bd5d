#pragma once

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
// the sideways scroll range, and Qt lays out all rows from one size.
class ListView final : public QListView {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);

    // The data a drag from this list carries now.
    QMimeData* dragData();

    // Pixels across which the rows scroll sideways; 0: no sideways scrolling.
    void setHorizontalExtent(int pixels);

    static int virtualKeyCode(int qtKey);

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

private:
    bool takesDrops() const;

    ListItemDelegate* m_delegate;
    QPersistentModelIndex m_anchor;
};

} // namespace quorvane
