#pragma once

#include "listbox.h"

#include <QStringList>

namespace quorvane::test {

inline QStringList itemsOf(const ListBox& list) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i)
        out << list.List(static_cast<ListBox::Index>(i));
    return out;
}

// Empties list, then adds items in turn (a sorted list puts each in its place).
inline void fill(ListBox& list, const QStringList& items) {
    list.Clear();
    for (const QString& item : items)
        list.AddItem(item);
}

} // namespace quorvane::test
