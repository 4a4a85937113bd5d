/*
 * Lets one drag carry two texts: the one its start handler wrote and that of the selected items.
 * Until seal runs, the overrides pass straight through to QMimeData. Sealing moves the handler's
 * text out of the base, after which formats lists both types and retrieveData answers for
 * whichever of them the base does not hold.
 */
#include "listdragdata.h"

#include "listitemmodel.h"

namespace quorvane {

namespace {

QString ownFormat() {
    return QLatin1String(ListItemModel::DragTextFormat);
}

QString plainText() {
    return QStringLiteral("text/plain");
}

// Text as the type asked for: UTF-8 bytes unless a string is asked for.
QVariant asAskedFor(const QString& text, QMetaType type) {
    if (type.id() == QMetaType::QString)
        return text;
    return text.toUtf8();
}

} // namespace

void ListDragData::seal(const ListStore& list) {
    if (m_sealed || !hasText())
        return;
    m_handlerText = text();
    // Must follow the read of text(). Left in the base, the handler's text would keep answering
    // for plain text and the items' text would never be given.
    removeFormat(plainText());
    m_items = list.snapshot();
    m_sealed = true;
}

bool ListDragData::holdsItself(const QString& mimeType) const {
    // Asks the base by name, since the override lists both formats once sealed and would make this
    // true for them regardless.
    return QMimeData::formats().contains(mimeType);
}

const QString* ListDragData::handlerText() const {
    return m_sealed && !holdsItself(ownFormat()) ? &m_handlerText : nullptr;
}

QStringList ListDragData::formats() const {
    QStringList held = QMimeData::formats();
    if (!m_sealed)
        return held;
    if (!held.contains(plainText()))
        held.prepend(plainText());
    if (!held.contains(ownFormat()))
        held << ownFormat();
    return held;
}

bool ListDragData::hasFormat(const QString& mimeType) const {
    return formats().contains(mimeType);
}

QVariant ListDragData::retrieveData(const QString& mimeType, QMetaType type) const {
    if (m_sealed && !holdsItself(mimeType)) {
        if (mimeType == ownFormat())
            return asAskedFor(m_handlerText, type);
        if (mimeType == plainText())
            return asAskedFor(itemsText(), type);
    }
    return QMimeData::retrieveData(mimeType, type);
}

// The whole texts of the selected items in list order, one a line (as the list model's own
// mimeData gives them).
const QString& ListDragData::itemsText() const {
    if (m_itemsText)
        return *m_itemsText;
    ListStore items;
    items.restore(m_items);
    // Each selected item counts one extra for a line break: lengths 2 and 1 reserve 5 for the 4
    // characters written.
    qsizetype size = 0;
    int row = 0;
    items.visit(0, items.count(), [&](const ItemText* item, const ItemText* last) {
        for (; item != last; ++item, ++row) {
            if (items.isSelected(row))
                size += item->size() + 1;
        }
    });
    QString text;
    text.reserve(size);
    row = 0;
    bool first = true;
    items.visit(0, items.count(), [&](const ItemText* item, const ItemText* last) {
        for (; item != last; ++item, ++row) {
            if (!items.isSelected(row))
                continue;
            // A flag, not a test for empty text, so an empty first item still keeps its line.
            if (!first)
                text += u'\n';
            first = false;
            item->visit([&](auto piece) { text.append(piece); });
        }
    });
    m_itemsText = std::move(text);
    return *m_itemsText;
}

} // namespace quorvane
