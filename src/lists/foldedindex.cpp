/*
 * A hash table with linear probing that groups a list's rows by case-folded text. The constructor
 * passes each row in order to added(), which hashes the text, finds its slot and counts it; find()
 * walks the same probe path without changing a slot. Equal hashes are confirmed against the list's
 * own row, so lookups depend on firstRow being current, and callers must check rowsKnown() before
 * find().
 */
#include "foldedindex.h"

#include "lettercase.h"
#include "liststore.h"

namespace quorvane {

namespace {

std::uint64_t mix(std::uint64_t h, char16_t unit) {
    h = (h ^ unit) * 0x9E3779B97F4A7C15ULL;
    // Multiplying carries bits only upwards; the shift brings high ones back down, where the slot
    // mask picks them up.
    return h ^ (h >> 29);
}

} // namespace

FoldedIndex::FoldedIndex(const ListStore& items)
    : m_items(items) {
    // The size stays a power of two so that a mask can replace the remainder, and at least twice
    // the row count: 100 rows get 256 slots.
    std::size_t size = 16;
    while (size < 2 * static_cast<std::size_t>(items.count()))
        size *= 2;
    m_slots.resize(size);
    int row = 0;
    items.visit(0, items.count(), [&](const ItemText* text, const ItemText* last) {
        for (; text != last; ++text, ++row)
            added(*text, row, true);
    });
}

// The hash of the folded text: ASCII folds here, in the same pass that finds out whether the
// text is ASCII; anything else is folded as a whole, as foldedCase() does.
std::uint64_t FoldedIndex::hashOf(ItemText text) const {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    const qsizetype n = text.size();
    char16_t all = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i);
        all |= c;
        h = mix(h, c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
    }
    if (all < 0x80)
        return h;
    // Starts over, because the first pass folded ASCII letters only. m_folded is written even from
    // the const find(), so two threads must not search one index at once.
    h = 0xcbf29ce484222325ULL;
    m_folded = text.toString().toCaseFolded();
    for (const QChar c : std::as_const(m_folded))
        h = mix(h, c.unicode());
    return h;
}

namespace {

// Whether the item holds the text ignoring case; ASCII on both sides is compared here.
bool holds(ItemText item, ItemText text) {
    if (item.size() != text.size())
        return false;
    if (item.isAscii() && text.isWide()) {
        const auto* a = reinterpret_cast<const uchar*>(item.latin1().data());
        const char16_t* b = text.utf16().utf16();
        const qsizetype n = item.size();
        qsizetype i = 0;
        // Stops at the first non-ASCII unit and leaves the answer to the full comparison: the
        // Kelvin sign, for one, folds to a plain "k".
        for (; i < n && b[i] < 0x80; ++i) {
            const auto lower = [](char16_t c) {
                return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
            };
            if (lower(a[i]) != lower(b[i]))
                return false;
        }
        if (i == n)
            return true;
    }
    return equalIgnoringCase(item, text);
}

} // namespace

FoldedIndex::Slot* FoldedIndex::slotFor(std::uint64_t hash, ItemText text) {
    const std::size_t mask = m_slots.size() - 1;
    // Ends because the table is kept at most half full, so a free slot is met.
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = m_slots[at];
        if (slot.count == 0)
            return &slot;
        if (slot.hash == hash && holds(m_items.text(slot.firstRow), text))
            return &slot;
    }
}

void FoldedIndex::grow() {
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.count == 0)
            continue;
        // Stored texts are all different, so the kept hash is enough to place them, with no look
        // at the list.
        std::size_t at = slot.hash & mask;
        while (m_slots[at].count != 0)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}

void FoldedIndex::added(ItemText text, int row, bool atEnd) {
    // An add elsewhere moves the rows after it: nothing is known until the index is built
    // again.
    if (!atEnd)
        m_rowsKnown = false;
    if (!m_rowsKnown)
        return;
    // Done before slotFor(), whose pointer a later grow() would leave dangling. With 16 slots and
    // 8 in use, the next add doubles the table, even if it repeats a text.
    if (2 * (m_used + 1) > m_slots.size())
        grow();
    const std::uint64_t hash = hashOf(text);
    Slot* slot = slotFor(hash, text);
    // Rows arrive in rising order, so only the first add of a text sets firstRow.
    if (slot->count++ == 0) {
        slot->hash = hash;
        slot->firstRow = row;
        ++m_used;
    }
}

std::optional<FoldedIndex::Entry> FoldedIndex::find(ItemText text) const {
    const std::uint64_t hash = hashOf(text);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.count == 0)
            return std::nullopt;
        if (slot.hash == hash && holds(m_items.text(slot.firstRow), text))
            return Entry{slot.count, slot.firstRow};
    }
}

} // namespace quorvane
