#include "listview.h"

#include <algorithm>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStyleOptionFocusRect>

namespace quorvane {

// Every item is as wide as the list's horizontal extent: that width alone sets the scroll
// range. With no extent the items are narrow and the bar is off, so nothing scrolls sideways.
class ListItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int extent = 0;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(extent > 0 ? extent : 1);
        return size;
    }

    // A list box shows every item on one line. An item that holds line breaks would otherwise
    // be drawn as several lines and, the rows being of one size taken from one item, make
    // every row that tall.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        QString text = QStyledItemDelegate::displayText(value, locale);
        for (QChar& c : text) {
            if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator ||
                c == QChar::ParagraphSeparator)
                c = u' ';
        }
        return text;
    }
};

ListView::ListView(QWidget* parent)
    : QListView(parent)
    , m_delegate(new ListItemDelegate(this)) {
    setDefaultDropAction(Qt::CopyAction);
    setUniformItemSizes(true);
    setTextElideMode(Qt::ElideNone);
    setItemDelegate(m_delegate);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void ListView::setHorizontalExtent(int pixels) {
    m_delegate->extent = pixels;
    setHorizontalScrollBarPolicy(pixels > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    doItemsLayout();
}

QMimeData* ListView::dragData() {
    auto* data = new QMimeData;
    emit startingDrag(data);
    return data;
}

// Qt's own drag carries the model's item format and may remove the items after a move; ours
// always carries the handler's data (the handler reads the list itself) and never takes
// anything away.
void ListView::startDrag(Qt::DropActions) {
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData());
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void ListView::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void ListView::dragMoveEvent(QDragMoveEvent* event) {
    if (takesDrops() && event->mimeData()->hasText()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

bool ListView::takesDrops() const {
    return isSignalConnected(QMetaMethod::fromSignal(&ListView::dropped));
}

void ListView::dropEvent(QDropEvent* event) {
    if (!takesDrops() || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit dropped(event->mimeData());
}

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
    QListView::mousePressEvent(event);
    if (selectionMode() != ExtendedSelection || event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (!(modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) {
        m_anchor = index;
        return;
    }
    if (!(modifiers & Qt::ShiftModifier) || !m_anchor.isValid())
        return;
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

void ListView::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    if (!hasFocus() || currentIndex().isValid())
        return;
    // Without a current item Qt draws no focus at all; mark the row the arrow keys start from,
    // one line high in an empty list. The style draws it only after keyboard navigation.
    QStyleOptionFocusRect option;
    option.initFrom(this);
    const QModelIndex top = model() != nullptr ? model()->index(0, 0) : QModelIndex();
    option.rect = top.isValid() ? visualRect(top)
                                : QRect(0, 0, viewport()->width(), fontMetrics().height() + 2);
    option.rect.setWidth(std::max(option.rect.width(), viewport()->width()));
    option.backgroundColor = palette().color(QPalette::Base);
    QPainter painter(viewport());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

} // namespace quorvane
