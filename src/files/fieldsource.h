#pragma once

#include "fieldreader.h"
#include "itemlimits.h"
#include "listadds.h"
#include "loadoutcome.h"
#include "textsource.h"

namespace quorvane {

// What the list-file and paired-list loaders share: the fields of a readable file in order,
// read in pieces (a file that cannot be read gives none). add(field) takes one and answers
// false once the lists it fills are full; the load then reads on only to count, with
// isItem(field) telling which of the remaining fields would have been an item, and stops
// counting after CountAfterFullBytes. A field longer than MaxItemLength is not loaded.
template <class Add, class IsItem>
LoadOutcome loadFieldsOf(const QString& path, Add&& add, IsItem&& isItem) {
    LoadOutcome outcome;
    TextSource source;
    if (!source.open(path))
        return outcome;
    // Once counting, reading ends after the budget, inside a field too.
    qint64 readUpTo = -1;
    FieldReader reader(
        [&](QString& into) {
            if (readUpTo >= 0 && source.bytesRead() >= readUpTo) {
                outcome.countedAll = false;
                return false;
            }
            return source.readPiece(into);
        },
        MaxItemLength);
    while (!reader.atEnd()) {
        const QString field = reader.next();
        if (reader.wasCut()) {
            outcome.tooLong = true;
            ++outcome.notLoaded;
        } else if (!add(field)) {
            outcome.listFull = true;
            ++outcome.notLoaded;
            break;
        }
    }
    if (!outcome.listFull)
        return outcome;
    readUpTo = source.bytesRead() + CountAfterFullBytes;
    while (!reader.atEnd()) {
        const QString field = reader.next();
        // A field that the budget cut off is not counted.
        if (!outcome.countedAll)
            break;
        if (reader.wasCut()) {
            outcome.tooLong = true;
            ++outcome.notLoaded;
        } else if (isItem(field)) {
            ++outcome.notLoaded;
        }
    }
    return outcome;
}

} // namespace quorvane
