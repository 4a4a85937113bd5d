#include "foldedindex.h"

#include "lettercase.h"
#include "liststore.h"

namespace quorvane {

FoldedIndex::FoldedIndex(const ListStore& items) {
    const int n = items.count();
    m_entries.reserve(n);
    for (int row = 0; row < n; ++row) {
        Entry& entry = m_entries[foldedCase(items.at(row))];
        if (entry.count++ == 0)
            entry.firstRow = row;
    }
}

void FoldedIndex::added(const QString& text, int row, bool atEnd) {
    Entry& entry = m_entries[foldedCase(text)];
    if (!atEnd)
        m_rowsKnown = false;
    else if (entry.count == 0)
        entry.firstRow = row;
    ++entry.count;
}

void FoldedIndex::removed(const QString& text) {
    m_rowsKnown = false;
    const auto it = m_entries.find(foldedCase(text));
    if (it != m_entries.end() && --it->count == 0)
        m_entries.erase(it);
}

const FoldedIndex::Entry* FoldedIndex::find(const QString& folded) const {
    const auto it = m_entries.constFind(folded);
    return it == m_entries.cend() ? nullptr : &*it;
}

} // namespace quorvane
