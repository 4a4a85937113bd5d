#pragma once

#include "liststore.h"

#include <QtGlobal>

namespace quorvane {

// A list's whole state at one moment: its items with their selection flags, its current
// item and its horizontal extent. Taking one costs a pointer per run of the list; the list
// copies a run before it changes one that a snapshot still holds, so a snapshot keeps what
// the list had while sharing every run the list has not changed since.
struct ListSnapshot {
    ListStore::Snapshot items;
    qint16 current = -1;
    int extent = 0;

    // Cheap: true when both hold the same runs, current item and extent, which proves the same
    // state. False after any change, even one undone since (add and remove the same item).
    bool sharesEverythingWith(const ListSnapshot& other) const {
        return current == other.current && extent == other.extent &&
               items.sharesAllRuns(other.items);
    }
    // Exact: the same items, flags, current item and extent; reads only the runs the two do
    // not share.
    bool sameStateAs(const ListSnapshot& other) const {
        return current == other.current && extent == other.extent && items.sameItems(other.items);
    }
};

} // namespace quorvane
