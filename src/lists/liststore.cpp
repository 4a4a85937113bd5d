#include "liststore.h"

#include "lettercase.h"

#include <algorithm>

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

} // namespace

struct ListStore::Run {
    // One of the two holds the texts, one after another: narrow while wide is false.
    std::vector<char> narrow;
    std::vector<char16_t> wideChars;
    bool wide = false;
    // Every character below 0x80 (kept through removals only while it stays true anyway).
    bool ascii = true;
    // Where each item's text ends, in characters from the start of the buffer.
    std::vector<quint32> ends;
    std::vector<quint8> selected;

    int size() const { return static_cast<int>(ends.size()); }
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
        wideChars.assign(narrow.begin(), narrow.end());
        for (char16_t& c : wideChars)
            c = static_cast<uchar>(c);
        std::vector<char>().swap(narrow);
        wide = true;
    }

    // Makes room for size characters at offset and returns where they go.
    template <class C> C* open(std::vector<C>& buffer, quint32 offset, qsizetype size) {
        if (offset == buffer.size())
            buffer.resize(buffer.size() + static_cast<std::size_t>(size));
        else
            buffer.insert(buffer.begin() + offset, static_cast<std::size_t>(size), C{});
        return buffer.data() + offset;
    }

    void insert(int at, ItemText text) {
        const unsigned units = text.isAscii() ? 0 : unitsOred(text);
        if (units >= 0x80)
            ascii = false;
        if (!wide && units >= 0x100)
            widen();
        const quint32 offset = begin(at);
        const qsizetype size = text.size();
        if (wide) {
            char16_t* to = open(wideChars, offset, size);
            if (text.isWide())
                std::copy_n(text.utf16().utf16(), size, to);
            else
                std::copy_n(reinterpret_cast<const uchar*>(text.latin1().data()), size, to);
        } else {
            char* to = open(narrow, offset, size);
            if (text.isWide()) {
                const char16_t* from = text.utf16().utf16();
                for (qsizetype i = 0; i < size; ++i)
                    to[i] = static_cast<char>(from[i]);
            } else {
                std::copy_n(text.latin1().data(), size, to);
            }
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

    // The items from `from` on, moved to a run of their own.
    Run splitOff(int from) {
        Run tail;
        tail.wide = wide;
        const quint32 offset = begin(from);
        if (wide) {
            tail.wideChars.assign(wideChars.begin() + offset, wideChars.end());
            wideChars.resize(offset);
        } else {
            tail.narrow.assign(narrow.begin() + offset, narrow.end());
            narrow.resize(offset);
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
        narrow.shrink_to_fit();
        wideChars.shrink_to_fit();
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
                        std::copy_n(wideChars.begin() + read, length, wideChars.begin() + write);
                    else
                        std::copy_n(narrow.begin() + read, length, narrow.begin() + write);
                }
                write += length;
                ends[kept] = write;
                selected[kept] = selected[static_cast<std::size_t>(i)];
                ++kept;
            }
            read = stop;
        }
        if (wide)
            wideChars.resize(write);
        else
            narrow.resize(write);
        ends.resize(kept);
        selected.resize(kept);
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
    std::size_t run = 0;
    int first = 0;
    if (row >= m_lastFirst && m_lastRun < m_runs.size()) {
        run = m_lastRun;
        first = m_lastFirst;
    }
    while (row - first >= m_runs[run]->size()) {
        first += m_runs[run]->size();
        ++run;
    }
    m_lastRun = run;
    m_lastFirst = first;
    return {run, row - first};
}

void ListStore::forgetLastRead() {
    m_lastRun = 0;
    m_lastFirst = 0;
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

ItemText ListStore::text(int row) const {
    const Place place = locate(row);
    return m_runs[place.run]->text(place.offset);
}

bool ListStore::isSelected(int row) const {
    const Place place = locate(row);
    return m_runs[place.run]->selected[static_cast<std::size_t>(place.offset)] != 0;
}

void ListStore::setSelected(int row, bool selected) {
    const Place place = locate(row);
    const auto flag = static_cast<quint8>(selected);
    // A flag that stays as it is copies no run a snapshot shares.
    if (m_runs[place.run]->selected[static_cast<std::size_t>(place.offset)] == flag)
        return;
    writable(place.run).selected[static_cast<std::size_t>(place.offset)] = flag;
}

int ListStore::insertAt(std::size_t run, int offset, ItemText text) {
    forgetLastRead();
    Run& target = writable(run);
    target.insert(offset, text);
    ++m_count;
    int row = offset;
    for (std::size_t r = 0; r < run; ++r)
        row += m_runs[r]->size();
    if (target.size() > MaxRun) {
        // Split in halves, so that the next adds to either part move few items.
        auto tail = std::make_shared<Run>(target.splitOff(MaxRun / 2));
        m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(run) + 1, std::move(tail));
    }
    return row;
}

int ListStore::append(ItemText text) {
    forgetLastRead();
    if (m_runs.empty() || m_runs.back()->size() >= MaxRun) {
        if (!m_runs.empty() && m_runs.back().use_count() == 1)
            writable(m_runs.size() - 1).seal();
        m_runs.push_back(std::make_shared<Run>());
    }
    Run& last = writable(m_runs.size() - 1);
    last.insert(last.size(), text);
    return m_count++;
}

int ListStore::insertSorted(ItemText text) {
    // The first run whose last item sorts after text holds the place; the lasts are in order.
    const auto run = std::partition_point(m_runs.begin(), m_runs.end(),
                                          [&](const std::shared_ptr<const Run>& r) {
                                              return !sortsBefore(text, r->text(r->size() - 1));
                                          });
    if (run == m_runs.end())
        return append(text);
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

void ListStore::remove(const QList<qint16>& rows) {
    forgetLastRead();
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
    ItemText views[MaxRun];
    for (std::size_t r = start.run; left > 0; ++r, offset = 0) {
        const Run& run = *m_runs[r];
        const int end = std::min(run.size(), offset + left);
        left -= end - offset;
        for (int i = offset; i < end; ++i)
            views[i - offset] = run.text(i);
        visit(views, views + (end - offset));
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

std::size_t ListStore::Snapshot::bytes() const {
    std::size_t total = 0;
    for (const auto& run : m_runs)
        total += run->bytes();
    return total;
}

} // namespace quorvane
