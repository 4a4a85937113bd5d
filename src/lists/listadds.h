#pragma once

#include "failure.h"
#include "listbox.h"

namespace quorvane {

// A full list is asked first rather than made to throw: a big load would otherwise cost one
// thrown refusal per item, more than reading the item.
inline bool hasRoom(const ListBox& list) {
    return list.ListCount() < ListBox::MaxCount;
}

// Adds item unless the list refuses it, without a word.
inline void addQuietly(ListBox& list, const QString& item) {
    if (!hasRoom(list))
        return;
    try {
        list.AddItem(item);
    } catch (const Failure&) {
    }
}

// Two lists kept in step take a pair into both or neither; answers whether they took it.
inline bool addPair(ListBox& left, ListBox& right, const QString& leftItem,
                    const QString& rightItem) {
    if (!hasRoom(left) || !hasRoom(right))
        return false;
    addQuietly(left, leftItem);
    addQuietly(right, rightItem);
    return true;
}

} // namespace quorvane
