#pragma once

#include "failure.h"
#include "fieldreader.h"
#include "listbox.h"
#include "textfile.h"

#include <optional>

namespace quorvane {

// What the list-file and paired-list loaders share: every field of a readable file in order
// (a file that cannot be read gives none), and adds that skip a refusal without a word.
template <class OnField> void forEachFieldOf(const QString& path, OnField&& onField) {
    const std::optional<QString> text = TextFile::read(path);
    if (!text)
        return;
    FieldReader reader(*text);
    while (!reader.atEnd())
        onField(reader.next());
}

// A full list is asked first rather than made to throw: a big file would otherwise cost one
// thrown refusal per field, more than reading the field.
inline bool hasRoom(const ListBox& list) {
    return list.ListCount() < ListBox::MaxCount;
}

inline void addQuietly(ListBox& list, const QString& item) {
    if (!hasRoom(list))
        return;
    try {
        list.AddItem(item);
    } catch (const Failure&) {
    }
}

} // namespace quorvane
