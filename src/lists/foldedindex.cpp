#include "foldedindex.h"

#include "lettercase.h"
#include "liststore.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace quorvane {

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t units) {
    h = (h ^ units) * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}

constexpr std::uint64_t seed = 0xcbf29ce484222325ULL;
// A bit in each 16-bit lane of a word of four units that is set where a unit is not ASCII.
constexpr std::uint64_t notAscii = 0xFF80FF80FF80FF80ULL;
// The same in each 8-bit lane of a word of eight characters.
constexpr std::uint64_t notAsciiBytes = 0x8080808080808080ULL;

// The ASCII capitals among eight characters below 0x80, a byte each, lowered at once: bit 7 of
// a lane is set from 'A' on after the first addition and from '[' on after the second.
std::uint64_t lowerAscii(std::uint64_t bytes) {
    const std::uint64_t fromA = bytes + 0x3F3F3F3F3F3F3F3FULL;
    const std::uint64_t pastZ = bytes + 0x2525252525252525ULL;
    return bytes | ((fromA & ~pastZ & notAsciiBytes) >> 2);
}

// Four units below 0x100 as four bytes.
std::uint64_t narrowed(std::uint64_t units) {
    std::uint64_t x = units & 0x00FF00FF00FF00FFULL;
    x = (x | (x >> 8)) & 0x0000FFFF0000FFFFULL;
    return (x | (x >> 16)) & 0xFFFFFFFFULL;
}

std::uint64_t fourUnits(const char16_t* from) {
    std::uint64_t units = 0;
    std::memcpy(&units, from, sizeof units);
    return units;
}

// The hash of an ASCII text lowered, eight characters a step, the same for both widths; nothing
// where some character is not ASCII.
std::optional<std::uint64_t> asciiHash(const char* chars, qsizetype n) {
    std::uint64_t h = seed;
    std::uint64_t all = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, chars + i, sizeof eight);
        all |= eight;
        h = mix(h, lowerAscii(eight));
    }
    if (i < n) {
        std::uint64_t rest = 0;
        std::memcpy(&rest, chars + i, static_cast<std::size_t>(n - i));
        all |= rest;
        h = mix(h, lowerAscii(rest));
    }
    if ((all & notAsciiBytes) != 0)
        return std::nullopt;
    return mix(h, static_cast<std::uint64_t>(n));
}

std::optional<std::uint64_t> asciiHash(const char16_t* units, qsizetype n) {
    std::uint64_t h = seed;
    std::uint64_t all = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        const std::uint64_t low = fourUnits(units + i);
        const std::uint64_t high = fourUnits(units + i + 4);
        all |= low | high;
        h = mix(h, lowerAscii(narrowed(low) | narrowed(high) << 32));
    }
    if (i < n) {
        std::uint64_t rest = 0;
        for (int k = 0; i + k < n; ++k) {
            const char16_t c = units[i + k];
            all |= c;
            rest |= static_cast<std::uint64_t>(c & 0xFF) << (8 * k);
        }
        h = mix(h, lowerAscii(rest));
    }
    if ((all & notAscii) != 0)
        return std::nullopt;
    return mix(h, static_cast<std::uint64_t>(n));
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

// The hash of the folded text: an ASCII text is lowered and hashed in the same pass that finds
// out that it is ASCII; anything else is folded as a whole, as foldedCase() does, and hashed
// as ASCII where folding made it so (the Kelvin sign folds to k), so that texts equal ignoring
// case meet.
std::uint64_t FoldedIndex::hashOf(ItemText text) const {
    const std::optional<std::uint64_t> ascii = text.isWide()
                                                   ? asciiHash(text.utf16().utf16(), text.size())
                                                   : asciiHash(text.latin1().data(), text.size());
    if (ascii)
        return *ascii;
    m_folded = text.toString().toCaseFolded();
    const auto* folded = reinterpret_cast<const char16_t*>(m_folded.utf16());
    const qsizetype m = m_folded.size();
    if (const std::optional<std::uint64_t> foldedAscii = asciiHash(folded, m))
        return *foldedAscii;
    std::uint64_t h = seed;
    qsizetype i = 0;
    for (; i + 4 <= m; i += 4)
        h = mix(h, fourUnits(folded + i));
    for (; i < m; ++i)
        h = mix(h, folded[i]);
    return h;
}

namespace {

// Whether the item holds the text ignoring case; ASCII on both sides is compared here.
bool holds(ItemText item, ItemText text) {
    if (item.size() != text.size())
        return false;
    // A hit is mostly the very same characters (a search again, a drop of what the list holds).
    if (item == text)
        return true;
    if (item.isAscii() && text.isWide()) {
        const auto* a = reinterpret_cast<const uchar*>(item.latin1().data());
        const char16_t* b = text.utf16().utf16();
        const qsizetype n = item.size();
        qsizetype i = 0;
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

const FoldedIndex::Slot* FoldedIndex::slotFor(std::uint64_t hash, ItemText text) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.count == 0 || (slot.hash == hash && holds(m_items.text(slot.firstRow), text)))
            return &slot;
    }
}

FoldedIndex::Slot* FoldedIndex::slotFor(std::uint64_t hash, ItemText text) {
    return const_cast<Slot*>(std::as_const(*this).slotFor(hash, text));
}

void FoldedIndex::grow(std::size_t size) {
    std::vector<Slot> old(size);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.count == 0)
            continue;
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
    if (2 * (m_used + 1) > m_slots.size())
        grow(m_slots.size() * 2);
    const std::uint64_t hash = hashOf(text);
    Slot* slot = slotFor(hash, text);
    if (slot->count++ == 0) {
        slot->hash = hash;
        slot->firstRow = row;
        ++m_used;
    }
}

const FoldedIndex::Slot* FoldedIndex::entryFor(std::uint64_t hash, ItemText text) const {
    const Slot* slot = slotFor(hash, text);
    return slot->count == 0 ? nullptr : slot;
}

bool FoldedIndex::addedUnlessHeld(ItemText text, int row) {
    if (2 * (m_used + 1) > m_slots.size())
        grow(m_slots.size() * 2);
    const std::uint64_t hash = hashOf(text);
    Slot* slot = slotFor(hash, text);
    if (slot->count > 0)
        return false;
    *slot = {hash, 1, row};
    ++m_used;
    return true;
}

void FoldedIndex::reserve(std::size_t items) {
    std::size_t size = m_slots.size();
    while (size < 2 * items)
        size *= 2;
    if (size > m_slots.size())
        grow(size);
}

std::optional<FoldedIndex::Entry> FoldedIndex::find(ItemText text) const {
    const Slot* slot = entryFor(hashOf(text), text);
    if (slot == nullptr)
        return std::nullopt;
    return Entry{slot->count, slot->firstRow};
}

// A group's hashes first, each one's slot fetched as soon as it is known, then the probes: the
// reads of the table, each at a random place, overlap instead of waiting one after another.
void FoldedIndex::holdsEach(const ItemText* first, const ItemText* last, bool* held) const {
    constexpr std::ptrdiff_t group = 16;
    const std::size_t mask = m_slots.size() - 1;
    std::uint64_t hashes[group];
    while (first != last) {
        const std::ptrdiff_t k = std::min(group, last - first);
        for (std::ptrdiff_t i = 0; i < k; ++i) {
            hashes[i] = hashOf(first[i]);
            __builtin_prefetch(&m_slots[hashes[i] & mask]);
        }
        for (std::ptrdiff_t i = 0; i < k; ++i)
            held[i] = entryFor(hashes[i], first[i]) != nullptr;
        first += k;
        held += k;
    }
}

} // namespace quorvane
