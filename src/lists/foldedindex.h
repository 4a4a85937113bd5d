#pragma once

#include "itemtext.h"

#include <cstdint>
#include <optional>
#include <QString>
#include <vector>

namespace quorvane {

class ListStore;

// The items of a list by their case-folded text: how many items hold each, and the first row
// that does. A list that is searched again and again keeps one, so that a search for a text
// it lacks, or holds once, touches at most one item.
//
// It keeps no text of its own: each entry is the hash of a folded text with its count and
// first row, and a hit is confirmed against the item at that row. First rows follow adds at
// the end only; after any other edit rowsKnown() is false and the index must be built anew
// before it can answer.
class FoldedIndex {
public:
    struct Entry {
        int count = 0;
        int firstRow = -1;
    };

    explicit FoldedIndex(const ListStore& items);

    void added(ItemText text, int row, bool atEnd);
    // Notes text as appended at row unless an item equal to it ignoring case is there already;
    // answers whether it noted it. Only while rowsKnown().
    bool addedUnlessHeld(ItemText text, int row);
    // Room for this many items without a rehash on the way.
    void reserve(std::size_t items);
    void removed() { m_rowsKnown = false; }
    bool rowsKnown() const { return m_rowsKnown; }

    // The entry of the items equal to text ignoring case; none when no item holds it.
    std::optional<Entry> find(ItemText text) const;
    // Whether some item equals each text ignoring case (find() would answer an entry), into
    // held, one flag a text.
    void holdsEach(const ItemText* first, const ItemText* last, bool* held) const;

private:
    struct Slot {
        std::uint64_t hash = 0;
        int count = 0; // 0: free
        int firstRow = -1;
    };
    std::uint64_t hashOf(ItemText text) const;
    void grow(std::size_t size);
    // The slot that holds text, or the empty one where it would go.
    const Slot* slotFor(std::uint64_t hash, ItemText text) const;
    Slot* slotFor(std::uint64_t hash, ItemText text);
    const Slot* entryFor(std::uint64_t hash, ItemText text) const;

    const ListStore& m_items;
    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    bool m_rowsKnown = true;
    mutable QString m_folded; // room for a text that is not ASCII, folded
};

} // namespace quorvane
