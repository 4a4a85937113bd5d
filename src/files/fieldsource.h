#pragma once

#include "fieldreader.h"
#include "listadds.h"
#include "textfile.h"

#include <optional>

namespace quorvane {

// What the list-file and paired-list loaders share: every field of a readable file in order
// (a file that cannot be read gives none).
template <class OnField> void forEachFieldOf(const QString& path, OnField&& onField) {
    const std::optional<QString> text = TextFile::read(path);
    if (!text)
        return;
    FieldReader reader(*text);
    while (!reader.atEnd())
        onField(reader.next());
}

} // namespace quorvane
