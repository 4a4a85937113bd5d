#include "framebox.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>

namespace quorvane {

FrameBox::FrameBox(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent) {}

DecorativeBox::DecorativeBox(QWidget* parent)
    : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Sunken);
}

// QGroupBox fills in a style option for every event it is sent, before it looks at the event's
// type: a cost that each key a child leaves unused pays again on its way up to the window (Enter
// in a text box: the shortcut override, the press and the release). It acts only on the
// shortcut of its title, on hovering, and on Space or Select; every other event goes past it.
bool FrameBox::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Shortcut:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
        return QGroupBox::event(event);
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Select)
            return QGroupBox::event(event);
        return QWidget::event(event);
    }
    default:
        return QWidget::event(event);
    }
}

// A child that repaints (a label's new text, a list's rows) makes its frame paint behind it,
// mostly inside the lines, where the frame draws nothing: such a paint returns at once.
void FrameBox::paintEvent(QPaintEvent* event) {
    const QFontMetrics metrics(font());
    const int lineY = metrics.height() / 2;
    const QRect box = rect().adjusted(0, lineY, -2, -2);
    // Both lines of the etched frame lie outside this, the lower one a pixel past box.
    const QRect inside = box.adjusted(3, 3, -2, -2);
    const bool captioned = !title().isEmpty();
    const int captionBottom = metrics.height();
    if ((event->region() - inside).isEmpty() &&
        (!captioned || event->region().boundingRect().top() >= captionBottom))
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(box);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(box.translated(1, 1));
    if (!captioned)
        return;
    const int pad = metrics.horizontalAdvance(QLatin1Char(' '));
    const QRect caption(2 * pad, 0, metrics.horizontalAdvance(title()) + 2 * pad, captionBottom);
    painter.fillRect(caption, palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
}

} // namespace quorvane
