#include "listitemdelegate.h"

#include <optional>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace quorvane {

namespace {

// The styles whose item rows the plain paint draws as they do: Fusion leaves them to
// QCommonStyle and shows the selection across the whole row.
bool drawsRowsAsCommonStyle(const QStyle& style) {
    return qstrcmp(style.metaObject()->className(), "QFusionStyle") == 0;
}

bool isPlain(const QStyleOptionViewItem& option) {
    constexpr QStyleOptionViewItem::ViewItemFeatures extras =
        QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
        QStyleOptionViewItem::WrapText;
    return (option.features & extras) == 0 && option.icon.isNull() &&
           (option.state & (QStyle::State_HasFocus | QStyle::State_Editing)) == 0 &&
           option.showDecorationSelected && option.direction == Qt::LeftToRight &&
           option.displayAlignment == (Qt::AlignLeft | Qt::AlignVCenter) &&
           option.decorationPosition == QStyleOptionViewItem::Left;
}

} // namespace

void ListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QWidget* widget = row.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    if (!paintPlainRow(*painter, row, *style))
        style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);
}

bool ListItemDelegate::paintPlainRow(QPainter& painter, const QStyleOptionViewItem& option,
                                     const QStyle& style) {
    if (!drawsRowsAsCommonStyle(style) || !isPlain(option) || option.textElideMode != Qt::ElideNone)
        return false;
    const QWidget* widget = option.widget;
    const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    std::optional<QTextLayout> layout;
    QPointF position;
    if (!option.text.isEmpty()) {
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(option.direction);
        textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
        layout.emplace(option.text, option.font);
        layout->setTextOption(textOption);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        if (line.isValid()) {
            line.setLineWidth(textRect.width());
            line.setPosition(QPointF(0, 0));
        }
        const bool oneLine = line.isValid() && !layout->createLine().isValid();
        layout->endLayout();
        // A line wider than the row comes out of the style's elision whole, the lists
        // eliding nothing; text of two lines goes the style's way.
        if (!oneLine)
            return false;
        const QRect aligned = QStyle::alignedRect(Qt::LayoutDirectionAuto, option.displayAlignment,
                                                  layout->boundingRect().size().toSize(), textRect);
        if (line.height() + aligned.top() <= textRect.top())
            return false;
        position = QPointF(textRect.x(), aligned.top());
    }
    painter.save();
    painter.setClipRegion(painter.hasClipping() ? painter.clipRegion() & option.rect
                                                : QRegion(option.rect));
    style.drawPrimitive(QStyle::PE_PanelItemViewItem, &option, &painter, widget);
    if (layout) {
        QPalette::ColorGroup group =
            (option.state & QStyle::State_Enabled) != 0 ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && (option.state & QStyle::State_Active) == 0)
            group = QPalette::Inactive;
        painter.setPen(option.palette.color(group, (option.state & QStyle::State_Selected) != 0
                                                       ? QPalette::HighlightedText
                                                       : QPalette::Text));
        layout->draw(&painter, position);
    }
    painter.restore();
    return true;
}

QSize ListItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(extent > 0 ? extent : 1);
    return size;
}

// A list box shows every item on one line. An item that holds line breaks would otherwise be
// drawn as several lines and, the rows being of one size taken from one item, make every row
// that tall.
QString ListItemDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    QString text = QStyledItemDelegate::displayText(value, locale);
    for (QChar& c : text) {
        if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

} // namespace quorvane
