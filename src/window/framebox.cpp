#include "framebox.h"

#include <QPainter>
#include <QPaintEvent>

namespace quorvane {

FrameBox::FrameBox(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent) {}

DecorativeBox::DecorativeBox(QWidget* parent)
    : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Sunken);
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
