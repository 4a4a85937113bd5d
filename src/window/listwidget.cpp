#include "listwidget.h"

#include <algorithm>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace quorvane {

ListWidget::ListWidget(QWidget* parent)
    : QListWidget(parent) {
    setDefaultDropAction(Qt::CopyAction);
}

QStringList ListWidget::mimeTypes() const {
    return {QStringLiteral("text/plain")};
}

QMimeData* ListWidget::dragData() const {
    auto* data = new QMimeData;
    if (m_startDrag)
        m_startDrag(*data);
    return data;
}

// The payload does not depend on the items Qt would drag: the handler reads the list itself.
QMimeData* ListWidget::mimeData(const QList<QListWidgetItem*>&) const {
    return dragData();
}

Qt::DropActions ListWidget::supportedDropActions() const {
    return Qt::CopyAction;
}

// Qt's own start drags only with a selection and may remove the items after a move; ours
// always carries the handler's data and never takes anything away.
void ListWidget::startDrag(Qt::DropActions) {
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData());
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void ListWidget::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void ListWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (m_drop && event->mimeData()->hasText()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ListWidget::dropEvent(QDropEvent* event) {
    if (!m_drop || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_drop(*event->mimeData());
}

int ListWidget::virtualKeyCode(int qtKey) {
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

void ListWidget::mousePressEvent(QMouseEvent* event) {
    QListWidget::mousePressEvent(event);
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

void ListWidget::keyReleaseEvent(QKeyEvent* event) {
    QListWidget::keyReleaseEvent(event);
    // Holding a key down repeats presses, not releases.
    if (event->isAutoRepeat())
        return;
    emit keyUp(virtualKeyCode(event->key()), event->modifiers());
}

void ListWidget::focusInEvent(QFocusEvent* event) {
    if (currentIndex().isValid() || event->reason() == Qt::MouseFocusReason) {
        QListWidget::focusInEvent(event);
        return;
    }
    // Qt leaves the current item alone only for focus that comes with a mouse press.
    QFocusEvent withoutPick(event->type(), Qt::MouseFocusReason);
    QListWidget::focusInEvent(&withoutPick);
    event->setAccepted(withoutPick.isAccepted());
}

void ListWidget::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    if (!hasFocus() || currentIndex().isValid())
        return;
    // Without a current item Qt draws no focus at all; mark the row the arrow keys start from,
    // one line high in an empty list. The style draws it only after keyboard navigation.
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = count() > 0 ? visualItemRect(item(0))
                              : QRect(0, 0, viewport()->width(), fontMetrics().height() + 2);
    option.rect.setWidth(std::max(option.rect.width(), viewport()->width()));
    option.backgroundColor = palette().color(QPalette::Base);
    QPainter painter(viewport());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

} // namespace quorvane
