#pragma once

#include "itemtext.h"

#include <QHash>
#include <QString>

namespace quorvane {

class ListStore;

// The items of a list by their case-folded text: how many items hold each, and the first row
// that does. A list that is searched again and again keeps one, so that a search for a text
// it lacks, or holds once, touches no item.
//
// Counts follow every change. First rows follow adds at the end only; after any other edit
// rowsKnown() is false and the index must be built anew before it can name a row.
class FoldedIndex {
public:
    struct Entry {
        int count = 0;
        int firstRow = -1;
    };

    explicit FoldedIndex(const ListStore& items);

    void added(ItemText text, int row, bool atEnd);
    void removed(ItemText text);
    bool rowsKnown() const { return m_rowsKnown; }

    // The entry of a case-folded text, or nullptr when no item holds it.
    const Entry* find(const QString& folded) const;

private:
    QHash<QString, Entry> m_entries;
    QString m_key; // room for the folded text being looked up
    bool m_rowsKnown = true;
};

} // namespace quorvane
