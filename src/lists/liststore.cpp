#include "liststore.h"

#include "lettercase.h"
#include "narrowingcopy.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <QVarLengthArray>
#include <type_traits>
#include <utility>

namespace quorvane {

namespace {

// Every code unit or-ed together: below 0x80 for ASCII, below 0x100 where 8 bits hold it.
unsigned unitsOred(ItemText text) {
    unsigned all = 0;
    const qsizetype n = text.size();
    if (text.isWide()) {
        const char16_t* p = text.utf16().utf16();
        for (qsizetype i = 0; i < n; ++i)
            all |= p[i];
    } else {
        const auto* p = reinterpret_cast<const uchar*>(text.latin1().data());
        for (qsizetype i = 0; i < n; ++i)
            all |= p[i];
    }
    return all;
}

// A run's characters: like a vector, but room made for an item is not filled first, as the
// item's characters are copied into it at once; and grown and shrunk with realloc, which mostly
// does either where the buffer is, without a copy.
template <class C> class Chars {
    static_assert(std::is_trivially_copyable_v<C>);

public:
    Chars() = default;
    Chars(const Chars& other) { assign(other.m_data, other.m_data + other.m_size); }
    Chars& operator=(const Chars& other) {
        if (this != &other)
            assign(other.m_data, other.m_data + other.m_size);
        return *this;
    }
    Chars(Chars&& other) noexcept
        : m_data(std::exchange(other.m_data, nullptr))
        , m_size(std::exchange(other.m_size, 0))
        , m_capacity(std::exchange(other.m_capacity, 0)) {}
    Chars& operator=(Chars&& other) noexcept {
        if (this != &other) {
            std::free(m_data);
            m_data = std::exchange(other.m_data, nullptr);
            m_size = std::exchange(other.m_size, 0);
            m_capacity = std::exchange(other.m_capacity, 0);
        }
        return *this;
    }
    ~Chars() { std::free(m_data); }

    // Room for count more characters at the end, not yet counted in size().
    C* reserveMore(std::size_t count) {
        if (m_size + count > m_capacity)
            regrow(2 * m_capacity, m_size + count);
        return m_data + m_size;
    }
    void grow(std::size_t count) { m_size += count; }

    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    C* data() { return m_data; }
    const C* data() const { return m_data; }

    // Room for count characters at offset, the later ones moved up; returns where it is.
    C* open(std::size_t offset, std::size_t count) {
        if (m_size + count > m_capacity)
            regrow(std::max(m_size + count, 2 * m_capacity), m_size + count);
        C* at = m_data + offset;
        std::copy_backward(at, m_data + m_size, m_data + m_size + count);
        m_size += count;
        return at;
    }
    template <class It> void assign(It first, It last) {
        const auto count = static_cast<std::size_t>(last - first);
        release();
        regrow(count, count);
        std::copy(first, last, m_data);
        m_size = count;
    }
    // A copy of data[0, size) with room for count characters at offset; returns where it is.
    C* assignWithGap(const C* data, std::size_t size, std::size_t offset, std::size_t count) {
        release();
        regrow(size + count, size + count);
        std::copy(data, data + offset, m_data);
        std::copy(data + offset, data + size, m_data + offset + count);
        m_size = size + count;
        return m_data + offset;
    }
    void truncate(std::size_t size) { m_size = std::min(m_size, size); }
    void shrink() {
        if (m_capacity > m_size)
            regrow(m_size, m_size);
    }
    void release() {
        std::free(std::exchange(m_data, nullptr));
        m_size = m_capacity = 0;
    }

private:
    void regrow(std::size_t capacity, std::size_t atLeast) {
        capacity = std::max(capacity, atLeast);
        if (capacity == 0) {
            release();
            return;
        }
        void* grown = std::realloc(m_data, capacity * sizeof(C));
        if (grown == nullptr)
            throw std::bad_alloc();
        m_data = static_cast<C*>(grown);
        m_capacity = capacity;
    }

    C* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

// A text's characters into room made for them in a UTF-16 or an 8-bit buffer (which the text
// is known to fit).
void copyText(ItemText text, char16_t* to) {
    if (text.isWide())
        std::copy_n(text.utf16().utf16(), text.size(), to);
    else
        std::copy_n(reinterpret_cast<const uchar*>(text.latin1().data()), text.size(), to);
}

void copyText(ItemText text, char* to) {
    if (!text.isWide()) {
        std::copy_n(text.latin1().data(), text.size(), to);
        return;
    }
    const char16_t* from = text.utf16().utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        to[i] = static_cast<char>(from[i]);
}

// How far ahead texts read in an order other than memory's are fetched.
constexpr std::ptrdiff_t prefetchAhead = 8;

// A text's sort key and its place among the texts being sorted.
template <class Key> struct Keyed {
    Key key;
    quint32 index;
};

// The keys sorted by radix, least significant digit first, which keeps the order of equal
// keys. Wide digits take fewer passes over the keys but more counts to sum, which only pays
// for a large batch.
template <class Key> void radixSort(std::vector<Keyed<Key>>& keyed) {
    const std::size_t n = keyed.size();
    const int bits = n >= 2048 ? 11 : 8;
    const int passes = (8 * static_cast<int>(sizeof(Key)) + bits - 1) / bits;
    const std::size_t buckets = std::size_t{1} << bits;
    const Key mask = static_cast<Key>(buckets - 1);
    // The counts of every digit of the keys in one pass rather than one pass a digit.
    std::vector<quint32> counts(static_cast<std::size_t>(passes) * (buckets + 1));
    for (const Keyed<Key>& k : keyed) {
        for (int d = 0; d < passes; ++d)
            ++counts[static_cast<std::size_t>(d) * (buckets + 1) + ((k.key >> (bits * d)) & mask) +
                     1];
    }
    std::unique_ptr<Keyed<Key>[]> moved;
    Keyed<Key>* from = keyed.data();
    for (int d = 0; d < passes; ++d) {
        quint32* const starts = counts.data() + static_cast<std::size_t>(d) * (buckets + 1);
        // A digit that all keys share orders nothing.
        if (std::find(starts, starts + buckets + 1, n) != starts + buckets + 1)
            continue;
        if (!moved)
            moved.reset(new Keyed<Key>[n]);
        Keyed<Key>* const to = from == keyed.data() ? moved.get() : keyed.data();
        for (std::size_t c = 1; c <= buckets; ++c)
            starts[c] += starts[c - 1];
        for (std::size_t i = 0; i < n; ++i)
            to[starts[(from[i].key >> (bits * d)) & mask]++] = from[i];
        from = to;
    }
    if (from != keyed.data())
        std::copy_n(from, n, keyed.data());
}

// The texts of keyed, sorted by key, where texts of equal keys are put in order by before.
template <class Key, class Before>
std::vector<ItemText> radixSorted(std::vector<Keyed<Key>>& keyed, const ItemText* first,
                                  Before before) {
    radixSort(keyed);
    for (auto from = keyed.begin(); from != keyed.end();) {
        auto to = from + 1;
        while (to != keyed.end() && to->key == from->key)
            ++to;
        // Mostly a pair or a few: sorted by insertion, which keeps their order too and asks
        // for no buffer.
        if (to - from > 16) {
            std::stable_sort(from, to, before);
        } else {
            for (auto i = from + 1; i < to; ++i) {
                for (auto j = i; j != from && before(*j, *(j - 1)); --j)
                    std::iter_swap(j, j - 1);
            }
        }
        from = to;
    }
    std::vector<ItemText> texts(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        if (i + prefetchAhead < keyed.size())
            __builtin_prefetch(first + keyed[i + prefetchAhead].index);
        texts[i] = first[keyed[i].index];
    }
    return texts;
}

// The texts in the order of a stable sort by sortsBefore. Most pairs are told apart by a key
// of their first characters. Where every one of those folds into eight bits (Latin-1 text)
// the key and the text's place fit in half the room, which halves what each pass moves, and
// the next four characters, kept aside, tell apart most texts of equal keys without reading
// the texts again.
std::vector<ItemText> sortedStably(const ItemText* first, const ItemText* last) {
    const auto n = static_cast<std::size_t>(last - first);
    std::vector<Keyed<quint32>> narrow(n);
    std::vector<quint32> next(n);
    std::size_t i = 0;
    for (; i < n; ++i) {
        quint64 key = 0;
        if (!foldedLatin1Key(first[i], key))
            break;
        narrow[i] = {static_cast<quint32>(key >> 32), static_cast<quint32>(i)};
        next[i] = static_cast<quint32>(key);
    }
    if (i == n) {
        return radixSorted(narrow, first, [&](const Keyed<quint32>& a, const Keyed<quint32>& b) {
            const quint32 x = next[a.index];
            const quint32 y = next[b.index];
            return x != y ? x < y : sortsBefore(first[a.index], first[b.index]);
        });
    }
    narrow = {};
    next = {};
    std::vector<Keyed<quint64>> wide(n);
    for (i = 0; i < n; ++i) {
        const std::optional<quint64> key = foldedPrefixKey(first[i]);
        if (!key) {
            std::vector<ItemText> texts(first, last);
            std::stable_sort(texts.begin(), texts.end(), sortsBefore);
            return texts;
        }
        wide[i] = {*key, static_cast<quint32>(i)};
    }
    return radixSorted(wide, first, [&](const Keyed<quint64>& a, const Keyed<quint64>& b) {
        return sortsBefore(first[a.index], first[b.index]);
    });
}

} // namespace

struct ListStore::Run {
    Run() {
        ends.reserve(MaxRun);
        selected.reserve(MaxRun);
    }

    // One of the two holds the texts, one after another: narrow while wide is false.
    Chars<char> narrow;
    Chars<char16_t> wideChars;
    bool wide = false;
    // Every character below 0x80 (kept through removals only while it stays true anyway).
    bool ascii = true;
    // Where each item's text ends, in characters from the start of the buffer.
    std::vector<quint32> ends;
    std::vector<quint8> selected;

    int size() const { return static_cast<int>(ends.size()); }
    std::size_t characters() const { return wide ? wideChars.size() : narrow.size(); }
    quint32 begin(int i) const { return i == 0 ? 0 : ends[static_cast<std::size_t>(i - 1)]; }
    quint32 end(int i) const { return ends[static_cast<std::size_t>(i)]; }

    ItemText text(int i) const {
        const quint32 from = begin(i);
        const qsizetype size = end(i) - from;
        if (wide)
            return QStringView(wideChars.data() + from, size);
        return ItemText(QLatin1StringView(narrow.data() + from, size), ascii);
    }

    std::size_t bytes() const {
        return narrow.capacity() + wideChars.capacity() * sizeof(char16_t) +
               ends.capacity() * sizeof(quint32) + selected.capacity();
    }

    void widen() {
        const auto* from = reinterpret_cast<const uchar*>(narrow.data());
        wideChars.assign(from, from + narrow.size());
        narrow.release();
        wide = true;
    }

    // Appending a UTF-16 text to an 8-bit run, in one pass: false, with nothing changed, when
    // the text does not fit in 8 bits.
    bool appendNarrowed(ItemText text) {
        const auto size = static_cast<std::size_t>(text.size());
        char* to = narrow.reserveMore(size);
        const unsigned units = narrowingCopy(text.utf16().utf16(), text.size(), to);
        if (units >= 0x100)
            return false;
        if (units >= 0x80)
            ascii = false;
        narrow.grow(size);
        ends.push_back(static_cast<quint32>(narrow.size()));
        selected.push_back(0);
        return true;
    }

    void insert(int at, ItemText text) {
        if (!wide && text.isWide() && at == this->size() && appendNarrowed(text))
            return;
        const unsigned units = text.isAscii() ? 0 : unitsOred(text);
        if (units >= 0x80)
            ascii = false;
        if (!wide && units >= 0x100)
            widen();
        const quint32 offset = begin(at);
        const qsizetype size = text.size();
        if (wide) {
            copyText(text, wideChars.open(offset, static_cast<std::size_t>(size)));
        } else {
            copyText(text, narrow.open(offset, static_cast<std::size_t>(size)));
        }
        const auto added = static_cast<quint32>(size);
        if (at == this->size()) {
            ends.push_back(offset + added);
            selected.push_back(0);
            return;
        }
        ends.insert(ends.begin() + at, offset);
        for (auto e = ends.begin() + at; e != ends.end(); ++e)
            *e += added;
        selected.insert(selected.begin() + at, 0);
    }

    // This run with text inserted at row at, copied in one pass, for a run that a snapshot
    // shares and that is copied for the insert anyway; nothing where the text would make the
    // run UTF-16.
    std::shared_ptr<Run> copyInserting(int at, ItemText text) const {
        const unsigned units = text.isAscii() ? 0 : unitsOred(text);
        if (!wide && units >= 0x100)
            return nullptr;
        auto copy = std::make_shared<Run>();
        copy->wide = wide;
        copy->ascii = ascii && units < 0x80;
        const quint32 offset = begin(at);
        const qsizetype size = text.size();
        const auto count = static_cast<std::size_t>(size);
        if (wide)
            copyText(text, copy->wideChars.assignWithGap(wideChars.data(), wideChars.size(), offset,
                                                         count));
        else
            copyText(text, copy->narrow.assignWithGap(narrow.data(), narrow.size(), offset, count));
        const auto row = static_cast<std::size_t>(at);
        const auto added = static_cast<quint32>(size);
        // Each array sized once: every add to a run a snapshot holds comes through here.
        copy->ends.resize(ends.size() + 1);
        std::copy(ends.begin(), ends.begin() + at, copy->ends.begin());
        copy->ends[row] = offset + added;
        std::transform(ends.begin() + at, ends.end(), copy->ends.begin() + at + 1,
                       [added](quint32 end) { return end + added; });
        copy->selected.resize(selected.size() + 1);
        std::copy(selected.begin(), selected.begin() + at, copy->selected.begin());
        std::copy(selected.begin() + at, selected.end(), copy->selected.begin() + at + 1);
        return copy;
    }

    // Texts added at the end together, the buffer grown once for all of them.
    void appendAll(const ItemText* first, const ItemText* last) {
        if (wide) {
            for (; first != last; ++first)
                insert(size(), *first);
            return;
        }
        std::size_t total = 0;
        for (const ItemText* t = first; t != last; ++t)
            total += static_cast<std::size_t>(t->size());
        // The lines of a file come as 8-bit texts that lie one after another in one buffer,
        // with at most a line end between: every byte from the first to the end of the last
        // is there to read, so a short text is copied in one move of a fixed size that runs
        // on into the texts after it, and here into room kept past the end for it.
        constexpr std::size_t move = 32;
        const ItemText* together = first;
        std::uintptr_t spanStart = 0;
        std::uintptr_t spanEnd = 0;
        if (first != last && !first->isWide()) {
            spanStart = reinterpret_cast<std::uintptr_t>(first->latin1().data());
            spanEnd = spanStart + static_cast<std::size_t>(first->size());
            for (++together; together != last && !together->isWide(); ++together) {
                const auto start = reinterpret_cast<std::uintptr_t>(together->latin1().data());
                if (start < spanEnd || start - spanEnd > 2)
                    break;
                spanEnd = start + static_cast<std::size_t>(together->size());
            }
        }
        const auto base = static_cast<quint32>(narrow.size());
        // Room past the end only where some text is moved that way.
        char* to = narrow.reserveMore(total + (spanEnd - spanStart >= move ? move : 0));
        const std::size_t before = ends.size();
        ends.resize(before + static_cast<std::size_t>(last - first));
        quint32* end = ends.data() + before;
        std::size_t at = 0;
        for (; first != together; ++first, ++end) {
            const auto n = static_cast<std::size_t>(first->size());
            const char* from = first->latin1().data();
            if (n <= move && spanEnd - reinterpret_cast<std::uintptr_t>(from) >= move)
                std::memcpy(to + at, from, move);
            else
                copyShort(to + at, from, n);
            if (ascii && !first->isAscii() && unitsOred(*first) >= 0x80)
                ascii = false;
            at += n;
            *end = base + static_cast<quint32>(at);
        }
        for (; first != last; ++first, ++end) {
            // Texts that do not lie together (a batch put in order) are read from all over
            // memory: the ones a few ahead are fetched while these are copied.
            if (last - first > prefetchAhead)
                __builtin_prefetch(first[prefetchAhead].latin1().data());
            const auto n = static_cast<std::size_t>(first->size());
            if (first->isWide()) {
                const unsigned units =
                    narrowingCopy(first->utf16().utf16(), first->size(), to + at);
                if (units >= 0x100)
                    break;
                if (units >= 0x80)
                    ascii = false;
            } else {
                copyShort(to + at, first->latin1().data(), n);
                if (ascii && !first->isAscii() && unitsOred(*first) >= 0x80)
                    ascii = false;
            }
            at += n;
            *end = base + static_cast<quint32>(at);
        }
        ends.resize(static_cast<std::size_t>(end - ends.data()));
        selected.resize(ends.size(), 0);
        narrow.grow(at);
        // From the first text that 8 bits do not hold on, the run is UTF-16.
        for (; first != last; ++first)
            insert(size(), *first);
    }

    // The items from `from` on, moved to a run of their own.
    Run splitOff(int from) {
        Run tail;
        tail.wide = wide;
        tail.ascii = ascii; // the moved items may hold what made this run not ASCII
        const quint32 offset = begin(from);
        if (wide) {
            tail.wideChars.assign(wideChars.data() + offset, wideChars.data() + wideChars.size());
            wideChars.truncate(offset);
        } else {
            tail.narrow.assign(narrow.data() + offset, narrow.data() + narrow.size());
            narrow.truncate(offset);
        }
        tail.ends.assign(ends.begin() + from, ends.end());
        for (quint32& e : tail.ends)
            e -= offset;
        ends.resize(static_cast<std::size_t>(from));
        tail.selected.assign(selected.begin() + from, selected.end());
        selected.resize(static_cast<std::size_t>(from));
        return tail;
    }

    // A run that will not grow gives back what its buffers hold in reserve.
    void seal() {
        narrow.shrink();
        wideChars.shrink();
        ends.shrink_to_fit();
        selected.shrink_to_fit();
    }

    // Keeps the items for which keep(i) is true, in order.
    template <class Keep> void keepOnly(Keep&& keep) {
        quint32 write = 0;
        std::size_t kept = 0;
        quint32 read = 0;
        const int n = size();
        for (int i = 0; i < n; ++i) {
            const quint32 stop = end(i);
            if (keep(i)) {
                const quint32 length = stop - read;
                if (write != read) {
                    if (wide)
                        std::copy_n(wideChars.data() + read, length, wideChars.data() + write);
                    else
                        std::copy_n(narrow.data() + read, length, narrow.data() + write);
                }
                write += length;
                ends[kept] = write;
                selected[kept] = selected[static_cast<std::size_t>(i)];
                ++kept;
            }
            read = stop;
        }
        if (wide)
            wideChars.truncate(write);
        else
            narrow.truncate(write);
        ends.resize(kept);
        selected.resize(kept);
    }

    // Whether this run is old with one item added at row at, told from the buffers as wholes
    // (offsets, flags and characters) rather than text by text; both of one width.
    bool addedAt(const Run& old, int at) const {
        const int n = old.size();
        if (size() != n + 1 || wide != old.wide || at < 0 || at > n)
            return false;
        const auto row = static_cast<std::size_t>(at);
        const quint32 from = old.begin(at);
        const std::size_t total = characters();
        const std::size_t oldTotal = old.characters();
        if (total < oldTotal || begin(at) != from)
            return false;
        const auto added = static_cast<quint32>(total - oldTotal);
        if (end(at) != from + added)
            return false;
        if (!std::equal(ends.begin(), ends.begin() + at, old.ends.begin()) ||
            !std::equal(selected.begin(), selected.begin() + at, old.selected.begin()) ||
            !std::equal(selected.begin() + at + 1, selected.end(), old.selected.begin() + at))
            return false;
        for (std::size_t i = row; i < old.ends.size(); ++i) {
            if (ends[i + 1] != old.ends[i] + added)
                return false;
        }
        const auto same = [&](const auto& a, const auto& b) {
            return std::equal(a.data(), a.data() + from, b.data()) &&
                   std::equal(a.data() + from + added, a.data() + total, b.data() + from);
        };
        return wide ? same(wideChars, old.wideChars) : same(narrow, old.narrow);
    }

    // Where a single add most likely went: at the first character or flag that differs.
    int likelyAddedRow(const Run& old) const {
        const int n = old.size();
        int at = 0;
        while (at < n &&
               ends[static_cast<std::size_t>(at)] == old.ends[static_cast<std::size_t>(at)] &&
               selected[static_cast<std::size_t>(at)] == old.selected[static_cast<std::size_t>(at)])
            ++at;
        if (wide != old.wide)
            return at;
        const auto firstDiffering = [&](const auto& a, const auto& b) {
            // Block by block with memcmp, which compares many bytes a step.
            constexpr std::size_t block = 256;
            const std::size_t common = std::min(a.size(), b.size());
            const std::size_t unit = sizeof(*a.data());
            std::size_t i = 0;
            while (i + block <= common &&
                   std::memcmp(a.data() + i, b.data() + i, block * unit) == 0)
                i += block;
            const std::size_t stop = std::min(common, i + block);
            return static_cast<quint32>(
                std::mismatch(a.data() + i, a.data() + stop, b.data() + i).first - a.data());
        };
        const quint32 p =
            wide ? firstDiffering(wideChars, old.wideChars) : firstDiffering(narrow, old.narrow);
        // The first old row that does not end before the first differing character.
        const auto row = std::upper_bound(old.ends.begin(), old.ends.end(), p) - old.ends.begin();
        return std::min(at, static_cast<int>(row));
    }

    bool sameItems(const Run& other) const {
        if (ends != other.ends || selected != other.selected)
            return false;
        const int n = size();
        for (int i = 0; i < n; ++i) {
            if (!(text(i) == other.text(i)))
                return false;
        }
        return true;
    }
};

ListStore::ListStore() = default;
ListStore::~ListStore() = default;

// Routines read rows in order, so the walk goes on from the run of the last read: a pass
// over the whole list then visits each run once instead of once for every row.
ListStore::Place ListStore::locate(int row) const {
    if (m_lastRun < m_runs.size() && row >= m_lastFirst) {
        std::size_t run = m_lastRun;
        int first = m_lastFirst;
        for (int step = 0; step < 2 && run < m_runs.size(); ++step) {
            if (row - first < m_runs[run]->size()) {
                m_lastRun = run;
                m_lastFirst = first;
                return {run, row - first};
            }
            first += m_runs[run]->size();
            ++run;
        }
    }
    // Elsewhere (a search's hit, say): a binary search over where each run begins.
    if (!m_firstsKnown) {
        m_firsts.resize(m_runs.size());
        int first = 0;
        for (std::size_t r = 0; r < m_runs.size(); ++r) {
            m_firsts[r] = first;
            first += m_runs[r]->size();
        }
        m_firstsKnown = true;
    }
    const auto after = std::upper_bound(m_firsts.begin(), m_firsts.end(), row);
    const auto run = static_cast<std::size_t>(after - m_firsts.begin() - 1);
    m_lastRun = run;
    m_lastFirst = m_firsts[run];
    return {run, row - m_lastFirst};
}

void ListStore::forgetLastRead() {
    m_lastRun = 0;
    m_lastFirst = 0;
    m_firstsKnown = false;
}

ListStore::Run& ListStore::writable(std::size_t run) {
    std::shared_ptr<const Run>& held = m_runs[run];
    if (held.use_count() > 1)
        held = std::make_shared<Run>(*held);
    // Every run is made as a mutable Run; this one is held here alone.
    return const_cast<Run&>(*held);
}

QString ListStore::at(int row) const {
    return text(row).toString();
}

QString ListStore::prefix(int row, qsizetype maxLength) const {
    const ItemText whole = text(row);
    if (whole.size() <= maxLength)
        return whole.toString();
    qsizetype length = maxLength;
    if (length > 0 && whole.isWide() && QChar::isHighSurrogate(whole.at(length - 1)))
        --length;
    return whole.isWide() ? whole.utf16().first(length).toString()
                          : QString(whole.latin1().first(length));
}

ItemText ListStore::text(int row) const {
    const Place place = locate(row);
    return m_runs[place.run]->text(place.offset);
}

bool ListStore::isSelected(int row) const {
    const Place place = locate(row);
    return m_runs[place.run]->selected[static_cast<std::size_t>(place.offset)] != 0;
}

int ListStore::firstSelected(int from) const {
    if (from >= m_count)
        return -1;
    const Place start = locate(std::max(from, 0));
    int first = std::max(from, 0) - start.offset;
    for (std::size_t r = start.run; r < m_runs.size(); ++r) {
        const std::vector<quint8>& flags = m_runs[r]->selected;
        const auto begin = flags.begin() + (r == start.run ? start.offset : 0);
        const auto found = std::find_if(begin, flags.end(), [](quint8 f) { return f != 0; });
        if (found != flags.end())
            return first + static_cast<int>(found - flags.begin());
        first += static_cast<int>(flags.size());
    }
    return -1;
}

void ListStore::setSelected(int row, bool selected) {
    const Place place = locate(row);
    const auto flag = static_cast<quint8>(selected);
    // A flag that stays as it is copies no run a snapshot shares.
    if (m_runs[place.run]->selected[static_cast<std::size_t>(place.offset)] == flag)
        return;
    ++m_changes;
    writable(place.run).selected[static_cast<std::size_t>(place.offset)] = flag;
}

int ListStore::insertAt(std::size_t run, int offset, ItemText text) {
    forgetLastRead();
    std::shared_ptr<const Run>& held = m_runs[run];
    std::shared_ptr<Run> copied;
    if (held.use_count() > 1)
        copied = held->copyInserting(offset, text);
    if (copied)
        held = copied;
    else
        writable(run).insert(offset, text);
    // Every run is made as a mutable Run; this one is held here alone.
    Run& target = const_cast<Run&>(*held);
    ++m_count;
    int row = offset;
    for (std::size_t r = 0; r < run; ++r)
        row += m_runs[r]->size();
    if (target.size() > MaxRun ||
        (target.characters() > 2 * MaxRunCharacters && target.size() > 1)) {
        // Split in halves, so that the next adds to either part move few items.
        auto tail = std::make_shared<Run>(target.splitOff(target.size() / 2));
        m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(run) + 1, std::move(tail));
    }
    return row;
}

// Moves no item, so where the runs begin stays known.
ListStore::Run& ListStore::lastWithRoom() {
    if (m_runs.empty() || m_runs.back()->size() >= MaxRun ||
        m_runs.back()->characters() >= MaxRunCharacters) {
        if (!m_runs.empty() && m_runs.back().use_count() == 1)
            writable(m_runs.size() - 1).seal();
        m_runs.push_back(std::make_shared<Run>());
        if (m_firstsKnown)
            m_firsts.push_back(m_count);
    }
    return writable(m_runs.size() - 1);
}

int ListStore::noteAdded(int row, std::size_t runsBefore) {
    m_addedChange = ++m_changes;
    m_addedRow = m_runs.size() == runsBefore ? row : -1;
    return row;
}

std::optional<int> ListStore::addedRowSince(quint64 since) const {
    if (m_changes != since + 1 || m_addedChange != m_changes || m_addedRow < 0)
        return std::nullopt;
    return m_addedRow;
}

int ListStore::append(ItemText text) {
    const std::size_t runs = m_runs.size();
    return noteAdded(appendOne(text), runs);
}

int ListStore::appendOne(ItemText text) {
    Run& last = lastWithRoom();
    last.insert(last.size(), text);
    return m_count++;
}

void ListStore::append(const ItemText* first, const ItemText* last) {
    ++m_changes;
    while (first != last) {
        Run& run = lastWithRoom();
        // What the run takes, as append() would put them one by one.
        const ItemText* end = first;
        std::size_t characters = run.characters();
        for (int room = MaxRun - run.size(); end != last && room > 0; --room) {
            if (characters >= MaxRunCharacters)
                break;
            characters += static_cast<std::size_t>(end->size());
            ++end;
        }
        run.appendAll(first, end);
        m_count += static_cast<int>(end - first);
        first = end;
    }
}

int ListStore::insertSorted(ItemText text) {
    const std::size_t runs = m_runs.size();
    return noteAdded(placeSorted(text), runs);
}

int ListStore::placeSorted(ItemText text) {
    // Items that come in order (a sorted file) go after the last one.
    if (m_runs.empty() || !sortsBefore(text, m_runs.back()->text(m_runs.back()->size() - 1)))
        return appendOne(text);
    // The first run whose last item sorts after text holds the place; the lasts are in order.
    const auto run = std::partition_point(m_runs.begin(), m_runs.end(),
                                          [&](const std::shared_ptr<const Run>& r) {
                                              return !sortsBefore(text, r->text(r->size() - 1));
                                          });
    if (run == m_runs.end())
        return appendOne(text);
    const Run& found = **run;
    int low = 0;
    int high = found.size();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (sortsBefore(text, found.text(mid)))
            high = mid;
        else
            low = mid + 1;
    }
    return insertAt(static_cast<std::size_t>(run - m_runs.begin()), low, text);
}

// The runs before the first place any text goes to stay as they are (shared with snapshots);
// the rest are made anew from the merge, with their flags.
std::vector<int> ListStore::insertSorted(const ItemText* first, const ItemText* last) {
    std::vector<ItemText> incoming = sortedStably(first, last);
    std::vector<int> rows;
    if (incoming.empty())
        return rows;
    ++m_changes;
    rows.reserve(incoming.size());
    const auto from = std::partition_point(
        m_runs.begin(), m_runs.end(), [&](const std::shared_ptr<const Run>& r) {
            return !sortsBefore(incoming.front(), r->text(r->size() - 1));
        });
    // Held until the merge is copied: the texts are read from them in place.
    std::vector<std::shared_ptr<const Run>> tail(std::make_move_iterator(from),
                                                 std::make_move_iterator(m_runs.end()));
    m_runs.erase(from, m_runs.end());
    forgetLastRead();
    int base = m_count;
    for (const auto& run : tail)
        base -= run->size();
    if (tail.empty()) {
        // All of them after the last item: nothing to merge.
        for (std::size_t k = 0; k < incoming.size(); ++k)
            rows.push_back(base + static_cast<int>(k));
        append(incoming.data(), incoming.data() + incoming.size());
        return rows;
    }
    m_count = base;
    // The items there go on in stretches gathered between the stretches of the batch that go
    // before each of them, which are appended from the batch where they are. Each stretch of
    // the batch is found by galloping: a batch much smaller than the items there reads few of
    // its texts for each, and a batch much larger reads few of its texts in all.
    std::vector<ItemText> there;
    std::vector<int> selectedRows;
    const ItemText* next = incoming.data();
    const ItemText* const end = next + incoming.size();
    const auto flush = [&] {
        append(there.data(), there.data() + there.size());
        there.clear();
    };
    for (const auto& run : tail) {
        for (int i = 0; i < run->size(); ++i) {
            const ItemText text = run->text(i);
            const auto before = [&](const ItemText& t) {
                return sortsBefore(t, text);
            };
            if (next != end && before(*next)) {
                // next[0, known) go before text; the first that does not lies below bound.
                const auto left = static_cast<std::size_t>(end - next);
                std::size_t known = 1;
                std::size_t bound = 2;
                while (bound <= left && before(next[bound - 1])) {
                    known = bound;
                    bound *= 2;
                }
                const ItemText* upto =
                    std::partition_point(next + known, next + std::min(bound - 1, left), before);
                flush();
                for (const ItemText* t = next; t != upto; ++t)
                    rows.push_back(m_count + static_cast<int>(t - next));
                append(next, upto);
                next = upto;
            }
            if (run->selected[static_cast<std::size_t>(i)] != 0)
                selectedRows.push_back(m_count + static_cast<int>(there.size()));
            there.push_back(text);
        }
    }
    flush();
    for (const ItemText* t = next; t != end; ++t)
        rows.push_back(m_count + static_cast<int>(t - next));
    append(next, end);
    for (const int row : selectedRows)
        setSelected(row, true);
    return rows;
}

void ListStore::remove(const QList<qint16>& rows) {
    forgetLastRead();
    ++m_changes;
    qsizetype next = 0;
    int base = 0;
    for (std::size_t r = 0; r < m_runs.size() && next < rows.size(); ++r) {
        const int size = m_runs[r]->size();
        if (rows[next] < base + size) {
            Run& run = writable(r);
            run.keepOnly([&](int i) {
                if (next < rows.size() && rows[next] == base + i) {
                    ++next;
                    return false;
                }
                return true;
            });
        }
        base += size;
    }
    m_count -= static_cast<int>(rows.size());
    m_runs.erase(
        std::remove_if(m_runs.begin(), m_runs.end(),
                       [](const std::shared_ptr<const Run>& run) { return run->size() == 0; }),
        m_runs.end());
}

void ListStore::clear() {
    forgetLastRead();
    ++m_changes;
    m_runs.clear();
    m_count = 0;
}

QStringList ListStore::texts() const {
    QStringList out;
    out.reserve(m_count);
    for (const auto& run : m_runs) {
        const int n = run->size();
        for (int i = 0; i < n; ++i)
            out.append(run->text(i).toString());
    }
    return out;
}

void ListStore::visit(int first, int last, const Visitor& visit) const {
    if (first >= last)
        return;
    const Place start = locate(first);
    int offset = start.offset;
    int left = last - first;
    // Sized to the rows asked: a whole run's views, made for a list of three, cost more than
    // the visit.
    QVarLengthArray<ItemText, 64> views(std::min(left, MaxRun));
    for (std::size_t r = start.run; left > 0; ++r, offset = 0) {
        const Run& run = *m_runs[r];
        const int end = std::min(run.size(), offset + left);
        left -= end - offset;
        for (int i = offset; i < end; ++i)
            views[i - offset] = run.text(i);
        visit(views.data(), views.data() + (end - offset));
    }
}

ListStore::Snapshot ListStore::snapshot() const {
    Snapshot taken;
    taken.m_runs = m_runs;
    taken.m_count = m_count;
    return taken;
}

void ListStore::restore(const Snapshot& snapshot) {
    forgetLastRead();
    ++m_changes;
    m_runs = snapshot.m_runs;
    m_count = snapshot.m_count;
}

bool ListStore::Snapshot::sharesAllRuns(const Snapshot& other) const {
    return m_runs == other.m_runs;
}

bool ListStore::Snapshot::sameItems(const Snapshot& other) const {
    if (m_count != other.m_count)
        return false;
    if (sharesAllRuns(other))
        return true;
    // Runs may be cut at different places: walk both item by item, skipping shared runs
    // where both walks stand at the start of the same run.
    std::size_t a = 0;
    std::size_t b = 0;
    int i = 0;
    int j = 0;
    while (a < m_runs.size() && b < other.m_runs.size()) {
        const Run& left = *m_runs[a];
        const Run& right = *other.m_runs[b];
        if (i == 0 && j == 0 && m_runs[a] == other.m_runs[b]) {
            ++a;
            ++b;
            continue;
        }
        if (i == 0 && j == 0 && left.size() == right.size()) {
            if (!left.sameItems(right))
                return false;
            ++a;
            ++b;
            continue;
        }
        if (!(left.text(i) == right.text(j)) || left.selected[static_cast<std::size_t>(i)] !=
                                                    right.selected[static_cast<std::size_t>(j)])
            return false;
        if (++i == left.size()) {
            i = 0;
            ++a;
        }
        if (++j == right.size()) {
            j = 0;
            ++b;
        }
    }
    return true;
}

std::size_t ListStore::Snapshot::bytesNotIn(const Snapshot& other) const {
    std::size_t total = 0;
    for (const auto& run : m_runs) {
        if (std::find(other.m_runs.begin(), other.m_runs.end(), run) == other.m_runs.end())
            total += run->bytes();
    }
    return total;
}

std::optional<int> ListStore::Snapshot::addedRowSince(const Snapshot& before) const {
    if (m_count != before.m_count + 1 || m_runs.size() != before.m_runs.size())
        return std::nullopt;
    // Named, not a structured binding: the lambda below uses it, which clang 14 refuses.
    const auto mismatch = std::mismatch(m_runs.begin(), m_runs.end(), before.m_runs.begin());
    const auto differs = mismatch.first;
    const auto same = mismatch.second;
    if (differs == m_runs.end() || !std::equal(differs + 1, m_runs.end(), same + 1))
        return std::nullopt;
    const Run& now = **differs;
    const Run& old = **same;
    if (now.size() != old.size() + 1)
        return std::nullopt;
    const auto rowOf = [&](int at) {
        int row = at;
        for (auto run = m_runs.begin(); run != differs; ++run)
            row += (*run)->size();
        return row;
    };
    if (const int likely = now.likelyAddedRow(old); now.addedAt(old, likely))
        return rowOf(likely);
    const auto sameItem = [&](int i, int j) {
        return now.text(i) == old.text(j) && now.selected[static_cast<std::size_t>(i)] ==
                                                 old.selected[static_cast<std::size_t>(j)];
    };
    int at = 0;
    while (at < old.size() && sameItem(at, at))
        ++at;
    for (int j = at; j < old.size(); ++j) {
        if (!sameItem(j + 1, j))
            return std::nullopt;
    }
    return rowOf(at);
}

std::size_t ListStore::Snapshot::bytes() const {
    std::size_t total = 0;
    for (const auto& run : m_runs)
        total += run->bytes();
    return total;
}

} // namespace quorvane
