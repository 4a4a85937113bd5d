#include "liststore.h"

#include "lettercase.h"

#include <algorithm>

namespace quorvane {

// Routines read rows in order, so the walk goes on from the run of the last read: a pass
// over the whole list then visits each run once instead of once for every row.
ListStore::Place ListStore::locate(int row) const {
    std::size_t run = 0;
    int first = 0;
    if (row >= m_lastFirst && m_lastRun < m_runs.size()) {
        run = m_lastRun;
        first = m_lastFirst;
    }
    while (row - first >= m_runs[run].texts.size()) {
        first += static_cast<int>(m_runs[run].texts.size());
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

const QString& ListStore::at(int row) const {
    const Place place = locate(row);
    return m_runs[place.run].texts.at(place.offset);
}

bool ListStore::isSelected(int row) const {
    const Place place = locate(row);
    return m_runs[place.run].selected[static_cast<std::size_t>(place.offset)];
}

void ListStore::setSelected(int row, bool selected) {
    const Place place = locate(row);
    m_runs[place.run].selected[static_cast<std::size_t>(place.offset)] = selected;
}

int ListStore::insertAt(std::size_t run, int offset, const QString& text) {
    forgetLastRead();
    Run& target = m_runs[run];
    target.texts.insert(offset, text);
    target.selected.insert(target.selected.begin() + offset, false);
    ++m_count;
    int row = offset;
    for (std::size_t r = 0; r < run; ++r)
        row += static_cast<int>(m_runs[r].texts.size());
    if (target.texts.size() > MaxRun) {
        // Split in halves, so that the next adds to either part move few items.
        constexpr int half = MaxRun / 2;
        Run tail;
        tail.texts = target.texts.mid(half);
        tail.selected.assign(target.selected.begin() + half, target.selected.end());
        target.texts.resize(half);
        target.selected.resize(half);
        m_runs.insert(m_runs.begin() + static_cast<std::ptrdiff_t>(run) + 1, std::move(tail));
    }
    return row;
}

int ListStore::append(const QString& text) {
    forgetLastRead();
    if (m_runs.empty() || m_runs.back().texts.size() >= MaxRun)
        m_runs.emplace_back();
    Run& last = m_runs.back();
    last.texts.append(text);
    last.selected.push_back(false);
    return m_count++;
}

int ListStore::insertSorted(const QString& text) {
    // The first run whose last item sorts after text holds the place; the lasts are in order.
    const auto run = std::partition_point(m_runs.begin(), m_runs.end(), [&](const Run& r) {
        return !sortsBefore(text, r.texts.back());
    });
    if (run == m_runs.end())
        return append(text);
    const auto at = std::upper_bound(run->texts.cbegin(), run->texts.cend(), text, sortsBefore);
    return insertAt(static_cast<std::size_t>(run - m_runs.begin()),
                    static_cast<int>(at - run->texts.cbegin()), text);
}

void ListStore::remove(const QList<qint16>& rows) {
    forgetLastRead();
    qsizetype next = 0;
    int base = 0;
    for (Run& run : m_runs) {
        const int size = static_cast<int>(run.texts.size());
        if (next < rows.size() && rows[next] < base + size) {
            // Compact in one pass: a removal never moves an item still to be visited.
            int write = rows[next] - base;
            for (int read = write; read < size; ++read) {
                if (next < rows.size() && rows[next] == base + read) {
                    ++next;
                    continue;
                }
                run.texts[write] = std::move(run.texts[read]);
                run.selected[static_cast<std::size_t>(write)] =
                    run.selected[static_cast<std::size_t>(read)];
                ++write;
            }
            run.texts.resize(write);
            run.selected.resize(static_cast<std::size_t>(write));
        }
        base += size;
    }
    m_count -= static_cast<int>(rows.size());
    m_runs.erase(std::remove_if(m_runs.begin(), m_runs.end(),
                                [](const Run& run) { return run.texts.isEmpty(); }),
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
    for (const Run& run : m_runs)
        out += run.texts;
    return out;
}

void ListStore::visit(int first, int last,
                      const std::function<void(const QString*, const QString*)>& visit) const {
    if (first >= last)
        return;
    const Place start = locate(first);
    int offset = start.offset;
    int left = last - first;
    for (std::size_t run = start.run; left > 0; ++run, offset = 0) {
        const QStringList& texts = m_runs[run].texts;
        const int end = static_cast<int>(std::min<qsizetype>(texts.size(), offset + left));
        left -= end - offset;
        visit(texts.constData() + offset, texts.constData() + end);
    }
}

} // namespace quorvane
