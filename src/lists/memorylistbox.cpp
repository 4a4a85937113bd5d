#include "memorylistbox.h"

#include "failure.h"

#include <algorithm>
#include <numeric>

namespace quorvane {

namespace {

QString folded(const QString& text) {
    return text.toCaseFolded();
}

} // namespace

MemoryListBox::MemoryListBox(QString name, Settings settings, Form* parent)
    : m_name(std::move(name))
    , m_settings(settings)
    , m_parent(parent) {}

bool MemoryListBox::sortsBefore(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

ListBox::Index MemoryListBox::ListCount() const {
    return static_cast<Index>(m_items.size() + m_pending.size());
}

const QStringList& MemoryListBox::items() const {
    settle();
    return m_items;
}

QString MemoryListBox::List(Index i) const {
    settle();
    if (i < 0 || i >= m_items.size())
        return {};
    return m_items.at(i);
}

ListBox::Index MemoryListBox::ListIndex() const {
    settle();
    return m_listIndex;
}

void MemoryListBox::requireRow(Index i) const {
    if (i < 0 || i >= m_items.size())
        throw Failure(Failure::InvalidPropertyIndex,
                      QStringLiteral("Invalid property array index"));
}

void MemoryListBox::makeCurrent(Index row) {
    const Index before = m_listIndex;
    m_listIndex = row;
    if (m_settings.multiSelect == MultiSelectMode::None) {
        if (before >= 0)
            m_selected[static_cast<std::size_t>(before)] = false;
        if (row >= 0)
            m_selected[static_cast<std::size_t>(row)] = true;
    }
    if (row == before)
        return;
    selectionChanged();
    if (row >= 0)
        raiseClick();
}

void MemoryListBox::setListIndex(Index i) {
    settle();
    if (i < -1 || i >= m_items.size())
        throw Failure(Failure::InvalidPropertyValue, QStringLiteral("Invalid property value"));
    makeCurrent(i);
}

bool MemoryListBox::Selected(Index i) const {
    settle();
    requireRow(i);
    return m_selected[static_cast<std::size_t>(i)];
}

void MemoryListBox::setSelected(Index i, bool selected) {
    settle();
    requireRow(i);
    if (m_settings.multiSelect == MultiSelectMode::None) {
        if (selected)
            makeCurrent(i);
        else if (i == m_listIndex)
            makeCurrent(-1);
        return;
    }
    if (static_cast<bool>(m_selected[static_cast<std::size_t>(i)]) != selected) {
        m_selected[static_cast<std::size_t>(i)] = selected;
        selectionChanged();
    }
}

void MemoryListBox::userSetCurrent(Index row) {
    settle();
    if (row < -1 || row >= m_items.size())
        return;
    makeCurrent(row);
}

void MemoryListBox::userSetSelected(Index row, bool selected) {
    settle();
    if (row < 0 || row >= m_items.size() || m_settings.multiSelect == MultiSelectMode::None)
        return;
    m_selected[static_cast<std::size_t>(row)] = selected;
}

void MemoryListBox::AddItem(const QString& item) {
    if (ListCount() >= MaxCount)
        throw Failure(Failure::ListFull, QStringLiteral("The list is full (32767 items)"));
    if (m_folded) {
        Folded& entry = (*m_folded)[folded(item)];
        if (m_settings.sorted)
            m_firstRowsKnown = false;
        else if (entry.count == 0)
            entry.firstRow = static_cast<int>(m_items.size());
        ++entry.count;
    }
    if (m_settings.sorted) {
        m_pending.append(item);
        itemsPending();
        return;
    }
    m_items.append(item);
    m_selected.push_back(false);
    itemsChanged({Change::Inserted, static_cast<int>(m_items.size() - 1), item});
}

// Merges the adds kept aside into the sorted items. Each goes after the items that compare
// equal to it, and adds that compare equal keep the order they were made in, exactly as if
// every add had been placed at once.
void MemoryListBox::settle() const {
    if (m_pending.isEmpty())
        return;
    auto* self = const_cast<MemoryListBox*>(this);
    if (m_pending.size() == 1) {
        const QString item = m_pending.takeFirst();
        const auto at = std::upper_bound(m_items.cbegin(), m_items.cend(), item, sortsBefore);
        const auto row = static_cast<Index>(at - m_items.cbegin());
        m_items.insert(row, item);
        m_selected.insert(m_selected.begin() + row, false);
        if (m_listIndex >= row)
            ++m_listIndex;
        self->itemsChanged({Change::Inserted, row, item});
        return;
    }
    QStringList pending;
    pending.swap(m_pending);
    std::stable_sort(pending.begin(), pending.end(), sortsBefore);

    QStringList merged;
    merged.reserve(m_items.size() + pending.size());
    std::vector<char> selected;
    selected.reserve(static_cast<std::size_t>(merged.capacity()));
    Index current = -1;
    qsizetype a = 0, b = 0;
    while (a < m_items.size() || b < pending.size()) {
        const bool takeOld = b == pending.size() ||
                             (a < m_items.size() && !sortsBefore(pending.at(b), m_items.at(a)));
        if (takeOld) {
            if (a == m_listIndex)
                current = static_cast<Index>(merged.size());
            merged.append(std::move(m_items[a]));
            selected.push_back(m_selected[static_cast<std::size_t>(a)]);
            ++a;
        } else {
            merged.append(std::move(pending[b]));
            selected.push_back(false);
            ++b;
        }
    }
    m_items.swap(merged);
    m_selected.swap(selected);
    m_listIndex = current;
    self->itemsChanged({Change::Reset, -1, {}});
}

void MemoryListBox::RemoveItem(Index i) {
    settle();
    if (i < 0 || i >= m_items.size())
        throw Failure(Failure::InvalidCall, QStringLiteral("Invalid procedure call or argument"));
    RemoveItems({i});
}

void MemoryListBox::RemoveItems(const QList<Index>& rows) {
    settle();
    for (qsizetype k = 0; k < rows.size(); ++k) {
        if (rows[k] < 0 || rows[k] >= m_items.size() || (k > 0 && rows[k] <= rows[k - 1]))
            throw Failure(Failure::InvalidCall,
                          QStringLiteral("Invalid procedure call or argument"));
    }
    if (rows.isEmpty())
        return;

    bool currentRemoved = false;
    Index shift = 0;
    for (const Index row : rows) {
        if (row < m_listIndex)
            ++shift;
        else if (row == m_listIndex)
            currentRemoved = true;
    }
    if (m_folded) {
        for (const Index row : rows) {
            auto it = m_folded->find(folded(m_items.at(row)));
            if (--it.value().count == 0)
                m_folded->erase(it);
        }
        m_firstRowsKnown = false;
    }
    // Compact in one pass: a removal never moves an item still to be visited.
    qsizetype write = rows.front();
    qsizetype next = 0;
    for (qsizetype read = rows.front(); read < m_items.size(); ++read) {
        if (next < rows.size() && rows[next] == read) {
            ++next;
            continue;
        }
        m_items[write] = std::move(m_items[read]);
        m_selected[static_cast<std::size_t>(write)] = m_selected[static_cast<std::size_t>(read)];
        ++write;
    }
    m_items.resize(write);
    m_selected.resize(static_cast<std::size_t>(write));
    m_listIndex = currentRemoved ? Index(-1) : static_cast<Index>(m_listIndex - shift);

    for (qsizetype k = rows.size() - 1; k >= 0; --k)
        itemsChanged({Change::Removed, rows[k], {}});
}

void MemoryListBox::Clear() {
    if (ListCount() == 0)
        return;
    m_items.clear();
    m_pending.clear();
    m_selected.clear();
    m_listIndex = -1;
    if (m_folded) {
        m_folded->clear();
        m_firstRowsKnown = true;
    }
    itemsChanged({Change::Cleared, -1, {}});
}

QString MemoryListBox::Text() const {
    settle();
    return m_listIndex < 0 ? QString() : m_items.at(m_listIndex);
}

// Writing Text makes the first item equal to it (ignoring case) current; an empty list or a
// text no item holds changes nothing.
void MemoryListBox::setText(const QString& text) {
    const Index row = FindStringExact(-1, text);
    if (row >= 0)
        makeCurrent(row);
}

QHash<QString, MemoryListBox::Folded>& MemoryListBox::foldedIndex() const {
    if (!m_folded) {
        m_folded.emplace();
        m_folded->reserve(m_items.size());
        for (qsizetype row = 0; row < m_items.size(); ++row) {
            Folded& entry = (*m_folded)[folded(m_items.at(row))];
            if (entry.count++ == 0)
                entry.firstRow = static_cast<int>(row);
        }
        m_firstRowsKnown = true;
    }
    return *m_folded;
}

// The index answers without touching the items when no item matches, when one does, and when
// the first matching row is where the search begins or after it. Only a text held several
// times with its first row before the start needs a look at the rows after the start.
ListBox::Index MemoryListBox::FindStringExact(Index start, const QString& text) const {
    settle();
    const QString wanted = folded(text);
    auto it = foldedIndex().constFind(wanted);
    if (it == m_folded->cend())
        return -1;
    if (!m_firstRowsKnown) {
        // Rows have moved since the index was built: build it anew.
        m_folded.reset();
        it = foldedIndex().constFind(wanted);
    }
    const auto n = static_cast<int>(m_items.size());
    const int from = (start < -1 || start >= n) ? 0 : start + 1;
    const int first = it->firstRow;
    if (first >= from || it->count == 1)
        return static_cast<Index>(first);
    for (int row = from; row < n; ++row) {
        if (folded(m_items.at(row)) == wanted)
            return static_cast<Index>(row);
    }
    return static_cast<Index>(first);
}

void MemoryListBox::SetHorizontalExtent(int pixels) {
    m_extent = std::max(0, pixels);
    extentChanged();
}

} // namespace quorvane
