#include "foldedindex.h"

#include "lettercase.h"
#include "liststore.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t units) {
    h = (h ^ units) * 0x9E3779B97F4A7C15ULL;
    return h ^ (h >> 29);
}

constexpr std::uint64_t seed = 0xcbf29ce484222325ULL;
// A bit in each 16-bit lane of a word of four units that is set where a unit is not ASCII.
constexpr std::uint64_t notAscii = 0xFF80FF80FF80FF80ULL;

// The ASCII capitals among four units below 0x80, lowered at once: bit 7 of a lane is set
// from 'A' on after the first addition and from '[' on after the second.
std::uint64_t lowerAscii(std::uint64_t units) {
    const std::uint64_t fromA = units + 0x003F003F003F003FULL;
    const std::uint64_t pastZ = units + 0x0025002500250025ULL;
    return units | ((fromA & ~pastZ & 0x0080008000800080ULL) >> 2);
}

// Four 8-bit characters as four 16-bit units.
std::uint64_t widened(const char* from) {
    std::uint32_t x = 0;
    std::memcpy(&x, from, sizeof x);
    return (x & 0xFFULL) | ((x & 0xFF00ULL) << 8) | ((x & 0xFF0000ULL) << 16) |
           ((x & 0xFF000000ULL) << 24);
}

std::uint64_t fourUnits(const char16_t* from) {
    std::uint64_t units = 0;
    std::memcpy(&units, from, sizeof units);
    return units;
}

} // namespace

FoldedIndex::FoldedIndex(const ListStore& items)
    : m_items(items) {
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

// The hash of the folded text, four units a step: ASCII folds here, in the same pass that
// finds out whether the text is ASCII; anything else is folded as a whole, as foldedCase()
// does, and hashed in the same steps, so that texts equal ignoring case meet.
std::uint64_t FoldedIndex::hashOf(ItemText text) const {
    std::uint64_t h = seed;
    std::uint64_t all = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    if (text.isWide()) {
        for (const char16_t* units = text.utf16().utf16(); i + 4 <= n; i += 4) {
            const std::uint64_t four = fourUnits(units + i);
            all |= four;
            h = mix(h, lowerAscii(four));
        }
    } else {
        for (const char* chars = text.latin1().data(); i + 4 <= n; i += 4) {
            const std::uint64_t four = widened(chars + i);
            all |= four;
            h = mix(h, lowerAscii(four));
        }
    }
    for (; i < n; ++i) {
        const char16_t c = text.at(i);
        all |= c;
        h = mix(h, c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c);
    }
    if ((all & notAscii) == 0)
        return h;
    h = seed;
    m_folded = text.toString().toCaseFolded();
    const auto* folded = reinterpret_cast<const char16_t*>(m_folded.utf16());
    const qsizetype m = m_folded.size();
    i = 0;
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

FoldedIndex::Slot* FoldedIndex::slotFor(std::uint64_t hash, ItemText text) {
    const std::size_t mask = m_slots.size() - 1;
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
        grow();
    const std::uint64_t hash = hashOf(text);
    Slot* slot = slotFor(hash, text);
    if (slot->count++ == 0) {
        slot->hash = hash;
        slot->firstRow = row;
        ++m_used;
    }
}

const FoldedIndex::Slot* FoldedIndex::entryFor(std::uint64_t hash, ItemText text) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_slots[at];
        if (slot.count == 0)
            return nullptr;
        if (slot.hash == hash && holds(m_items.text(slot.firstRow), text))
            return &slot;
    }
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
