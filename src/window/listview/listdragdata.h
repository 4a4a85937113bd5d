#pragma once

#include "liststore.h"

#include <optional>
#include <QMimeData>
#include <QString>

namespace quorvane {

// The data of a drag from one of the window's lists. Until the drag start is done with it
// (seal) it is a plain QMimeData, which the drag start's handler fills. Sealed, the text the
// handler put in travels in the program's own format (ListItemModel::DragTextFormat), beside
// the items selected at that moment as plain text, one a line, for other programs; whatever
// else the handler put in stays as it is. Both are made only when someone asks for them: a drop
// within the program takes the handler's text as it was put in (handlerText), with no bytes
// made or decoded, and the items' text is joined (once) only when it is read, as a program
// other than ours reads it. What is set after sealing (setText, setData) takes the place of
// the format it names, as in any QMimeData; clear() after sealing (nobody does) would leave
// the two formats offered.
class ListDragData final : public QMimeData {
public:
    // Takes the handler's text (nothing happens when it put none in, hasText()) and the items
    // selected in list now, at the cost of a pointer a run of it (see ListStore::Snapshot).
    void seal(const ListStore& list);
    // The text the handler put in, while the program's own format holds it; null otherwise
    // (not sealed, or that format was set since).
    const QString* handlerText() const;

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    // Whether the format was set on the QMimeData itself (by the handler, or after sealing).
    bool holdsItself(const QString& mimeType) const;
    const QString& itemsText() const;

    bool m_sealed = false;
    QString m_handlerText;
    ListStore::Snapshot m_items;
    mutable std::optional<QString> m_itemsText;
};

} // namespace quorvane
