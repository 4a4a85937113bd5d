#include "framebox.h"

#include <QPainter>

namespace quorvane {

FrameBox::FrameBox(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent) {}

DecorativeBox::DecorativeBox(QWidget* parent)
    : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Sunken);
}

void FrameBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int lineY = metrics.height() / 2;
    const QRect box = rect().adjusted(0, lineY, -2, -2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(box);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(box.translated(1, 1));
    if (title().isEmpty())
        return;
    const int pad = metrics.horizontalAdvance(QLatin1Char(' '));
    const QRect caption(2 * pad, 0, metrics.horizontalAdvance(title()) + 2 * pad, metrics.height());
    painter.fillRect(caption, palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
}

} // namespace quorvane
