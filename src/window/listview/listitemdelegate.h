#pragma once

#include <QStyledItemDelegate>

namespace quorvane {

// The delegate of every list box's rows. Every item is as wide as the list's horizontal
// extent: that width alone sets the scroll range. With no extent the items are narrow and the
// bar is off, so nothing scrolls sideways.
//
// A row of one line of text under the Fusion style is painted with one text layout, as the
// style would paint it; the style lays each row's text out three times (its size, its
// elision, its drawing), most of the time of a paint of ten full lists. Any other row (a
// focus frame, a check box, an icon, an elide mode, another style) is the style's.
class ListItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int extent = 0;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QString displayText(const QVariant& value, const QLocale& locale) const override;

private:
    // False where the row is not plain enough: nothing has been drawn then.
    static bool paintPlainRow(QPainter& painter, const QStyleOptionViewItem& option,
                              const QStyle& style);
};

} // namespace quorvane
