#include "foldedindex.h"

#include "lettercase.h"
#include "liststore.h"

namespace quorvane {

FoldedIndex::FoldedIndex(const ListStore& items) {
    m_entries.reserve(items.count());
    int row = 0;
    items.visit(0, items.count(), [&](const ItemText* text, const ItemText* last) {
        for (; text != last; ++text, ++row) {
            QString key;
            foldInto(key, *text);
            Entry& entry = m_entries[key];
            if (entry.count++ == 0)
                entry.firstRow = row;
        }
    });
}

void FoldedIndex::added(ItemText text, int row, bool atEnd) {
    foldInto(m_key, text);
    Entry& entry = m_entries[m_key];
    if (!atEnd)
        m_rowsKnown = false;
    else if (entry.count == 0)
        entry.firstRow = row;
    ++entry.count;
}

void FoldedIndex::removed(ItemText text) {
    m_rowsKnown = false;
    foldInto(m_key, text);
    const auto it = m_entries.find(m_key);
    if (it != m_entries.end() && --it->count == 0)
        m_entries.erase(it);
}

const FoldedIndex::Entry* FoldedIndex::find(const QString& folded) const {
    const auto it = m_entries.constFind(folded);
    return it == m_entries.cend() ? nullptr : &*it;
}

} // namespace quorvane
