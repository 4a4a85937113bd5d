/*
 * Paints the captioned frame and tells accessibility clients what it contains. The first FrameBox
 * registers a factory, through which Qt obtains an AccessibleFrameBox for each frame it is asked
 * about. That interface takes its child count, children and indexes from one filtered list, so the
 * three agree as long as the widget's children do not change in between.
 */
#include "framebox.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace quorvane {

namespace {

// The children a screen reader is shown: every child widget but the decorative boxes (and,
// as Qt's own widgets have it, no separate windows).
QList<QWidget*> announcedChildren(const QWidget* widget) {
    // Built anew on each call, in the order of children(), so added, removed or restacked controls
    // show up without any cache to update.
    QList<QWidget*> children;
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child != nullptr && !child->isWindow() &&
            qobject_cast<DecorativeBox*>(child) == nullptr)
            children << child;
    }
    return children;
}

class AccessibleFrameBox final : public QAccessibleWidget {
public:
    explicit AccessibleFrameBox(FrameBox* frame)
        : QAccessibleWidget(frame, QAccessible::Grouping) {}

    // The caption serves as the name unless an accessible name was set explicitly; other kinds of
    // text come from the base class.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const FrameBox*>(widget())->title();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return static_cast<int>(announcedChildren(widget()).size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = announcedChildren(widget());
        return index >= 0 && index < children.size()
                   ? QAccessible::queryAccessibleInterface(children.at(index))
                   : nullptr;
    }
    // Gives -1 for whatever the filtered list lacks, such as a decorative box or a grandchild.
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr)
            return -1;
        return static_cast<int>(announcedChildren(widget()).indexOf(child->object()));
    }
};

// Returning null for other objects lets Qt go on to its other factories.
QAccessibleInterface* frameBoxInterface(const QString&, QObject* object) {
    if (auto* frame = qobject_cast<FrameBox*>(object))
        return new AccessibleFrameBox(frame);
    return nullptr;
}

} // namespace

FrameBox::FrameBox(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent) {
    // The initialiser of a static local runs once, so later frames skip the registration.
    static const bool installed = [] {
        QAccessible::installFactory(frameBoxInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

DecorativeBox::DecorativeBox(QWidget* parent)
    : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Sunken);
}

void FrameBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int lineY = metrics.height() / 2;
    // The top line runs through the middle of the caption's height. The 2 pixels off the right and
    // bottom leave room for the pen and for the shifted second line: in a 100 by 50 widget with
    // lineY 6, the first outline ends at x 98, y 48 and the second at 99, 49, the last pixels.
    const QRect box = rect().adjusted(0, lineY, -2, -2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(box);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(box.translated(1, 1));
    if (title().isEmpty())
        return;
    const int pad = metrics.horizontalAdvance(QLatin1Char(' '));
    const QRect caption(2 * pad, 0, metrics.horizontalAdvance(title()) + 2 * pad, metrics.height());
    // Wipes the lines behind the caption, so it has to follow both outlines and precede the text.
    painter.fillRect(caption, palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, title());
}

} // namespace quorvane
