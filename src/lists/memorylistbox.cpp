#include "memorylistbox.h"

#include "failure.h"
#include "lettercase.h"
#include "listlistener.h"

#include <algorithm>
#include <vector>

namespace quorvane {

MemoryListBox::MemoryListBox(QString name, Settings settings, Form* parent)
    : m_name(std::move(name))
    , m_settings(settings)
    , m_parent(parent) {}

QString MemoryListBox::List(Index i) const {
    if (i < 0 || i >= m_store.count())
        return {};
    return m_store.at(i);
}

void MemoryListBox::visitItems(Index from, Index to, const ItemVisitor& visit) const {
    visitTexts(from, to, [&](const ItemText* text, const ItemText* last) {
        for (; text != last; ++text) {
            const QString item = text->toString();
            visit(&item, &item + 1);
        }
    });
}

void MemoryListBox::visitTexts(Index from, Index to, const TextVisitor& visit) const {
    const ItemText none;
    int row = from;
    for (; row < std::min<int>(to, 0); ++row)
        visit(&none, &none + 1);
    const int stored = std::min<int>(to, m_store.count());
    if (row < stored) {
        m_store.visit(row, stored, visit);
        row = stored;
    }
    for (; row < to; ++row)
        visit(&none, &none + 1);
}

ListSnapshot MemoryListBox::snapshot() const {
    return {m_store.snapshot(), m_current, m_extent};
}

void MemoryListBox::restore(const ListSnapshot& state) {
    m_store.restore(state.items);
    m_current = state.current >= -1 && state.current < m_store.count() ? state.current : Index(-1);
    // An extent told lays the view out at once, still with its old rows: only a new one.
    const int extent = m_extent;
    m_extent = std::max(0, state.extent);
    m_index.reset();
    if (m_listener) {
        m_listener->cleared();
        m_listener->currentChanged();
        m_listener->selectionChanged();
        if (m_extent != extent)
            m_listener->extentChanged();
    }
}

void MemoryListBox::requireRow(Index i) const {
    if (i < 0 || i >= m_store.count())
        throw Failure(Failure::InvalidPropertyIndex);
}

void MemoryListBox::makeCurrent(Index row) {
    const Index before = m_current;
    m_current = row;
    if (m_settings.multiSelect == MultiSelectMode::None) {
        if (before >= 0)
            m_store.setSelected(before, false);
        if (row >= 0)
            m_store.setSelected(row, true);
    }
    if (row == before)
        return;
    if (m_listener)
        m_listener->currentChanged();
    if (row >= 0)
        raiseClick();
}

void MemoryListBox::setListIndex(Index i) {
    if (i < -1 || i >= m_store.count())
        throw Failure(Failure::InvalidPropertyValue);
    makeCurrent(i);
}

bool MemoryListBox::Selected(Index i) const {
    requireRow(i);
    return m_store.isSelected(i);
}

void MemoryListBox::setSelected(Index i, bool selected) {
    requireRow(i);
    if (m_settings.multiSelect == MultiSelectMode::None) {
        if (selected)
            makeCurrent(i);
        else if (i == m_current)
            makeCurrent(-1);
        return;
    }
    if (m_store.isSelected(i) != selected) {
        m_store.setSelected(i, selected);
        if (m_listener)
            m_listener->selectionChanged();
    }
}

void MemoryListBox::userSetCurrent(Index row) {
    if (row < -1 || row >= m_store.count())
        return;
    makeCurrent(row);
}

void MemoryListBox::userSetSelected(Index row, bool selected) {
    if (row < 0 || row >= m_store.count() || m_settings.multiSelect == MultiSelectMode::None)
        return;
    m_store.setSelected(row, selected);
}

void MemoryListBox::addItemText(ItemText item) {
    if (m_store.count() >= MaxCount)
        throw Failure(Failure::ListFull);
    const int row = m_settings.sorted ? m_store.insertSorted(item) : m_store.append(item);
    if (m_current >= row)
        ++m_current;
    if (m_index)
        m_index->added(item, row, row == m_store.count() - 1);
    if (m_listener)
        m_listener->rowInserted(row);
}

void MemoryListBox::addItemTexts(const ItemText* first, const ItemText* last) {
    // Appends of a list without an index tell the listener once; anything else goes item by
    // item.
    if (m_index || last - first > MaxCount - m_store.count()) {
        ListBox::addItemTexts(first, last);
        return;
    }
    const ItemText* appended = addItemTextsAtEnd(first, last);
    if (appended == last)
        return;
    // As the adds one by one would: each row, ascending, shifts the current item at or after
    // it. Rows one after another (all of them, into an empty list) are told as one insert.
    const std::vector<int> rows = m_store.insertSorted(appended, last);
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t next = i + 1;
        while (next < rows.size() && rows[next] == rows[next - 1] + 1)
            ++next;
        const auto count = static_cast<int>(next - i);
        if (m_current >= rows[i])
            m_current = static_cast<Index>(m_current + count);
        if (m_listener)
            m_listener->rowsInserted(rows[i], count);
        i = next;
    }
}

const ItemText* MemoryListBox::addItemTextsAtEnd(const ItemText* first, const ItemText* last) {
    if (m_index || last - first > MaxCount - m_store.count())
        return first;
    // A sorted list appends the items that come in order after its last one (a saved sorted
    // list), where each would go anyway.
    const ItemText* appended = last;
    if (m_settings.sorted && first != last) {
        appended = first;
        const int count = m_store.count();
        if (count == 0 || !sortsBefore(*first, m_store.text(count - 1))) {
            ++appended;
            while (appended != last && !sortsBefore(*appended, *(appended - 1)))
                ++appended;
        }
    }
    const int row = m_store.count();
    m_store.append(first, appended);
    if (m_listener && appended != first)
        m_listener->rowsInserted(row, static_cast<int>(appended - first));
    return appended;
}

void MemoryListBox::RemoveItem(Index i) {
    if (i < 0 || i >= m_store.count())
        throw Failure(Failure::InvalidCall);
    RemoveItems({i});
}

void MemoryListBox::RemoveItems(const QList<Index>& rows) {
    for (qsizetype k = 0; k < rows.size(); ++k) {
        if (rows[k] < 0 || rows[k] >= m_store.count() || (k > 0 && rows[k] <= rows[k - 1]))
            throw Failure(Failure::InvalidCall);
    }
    if (rows.isEmpty())
        return;

    bool currentRemoved = false;
    Index shift = 0;
    for (const Index row : rows) {
        if (row < m_current)
            ++shift;
        else if (row == m_current)
            currentRemoved = true;
    }
    if (m_index)
        m_index->removed();
    m_store.remove(rows);
    m_current = currentRemoved ? Index(-1) : static_cast<Index>(m_current - shift);
    if (m_listener)
        m_listener->rowsRemoved(rows);
}

void MemoryListBox::Clear() {
    if (m_store.count() == 0)
        return;
    m_store.clear();
    m_current = -1;
    // Built again by the next search: a refill then pays no hash per add.
    m_index.reset();
    if (m_listener)
        m_listener->cleared();
}

QString MemoryListBox::Text() const {
    return m_current < 0 ? QString() : m_store.at(m_current);
}

// Writing Text makes the first item equal to it (ignoring case) current; an empty list or a
// text no item holds changes nothing.
// One lookup: a list whose index is not ready is scanned once rather than indexed, so a
// restored Text leaves the index to the searches that repeat.
void MemoryListBox::setText(const QString& text) {
    const bool indexReady = m_index && m_index->rowsKnown();
    const Index row = indexReady ? findWithIndex(0, text) : findByScan(0, text);
    if (row >= 0)
        makeCurrent(row);
}

ListBox::Index MemoryListBox::FindStringExact(Index start, const QString& text) {
    return findItemText(start, text);
}

ListBox::Index MemoryListBox::findItemText(Index start, ItemText text) {
    const int n = m_store.count();
    const int from = (start < -1 || start >= n) ? 0 : start + 1;
    if (m_settings.keepsSearchIndex)
        return findWithIndex(from, text);
    return findByScan(from, text);
}

void MemoryListBox::holdsItemTexts(const ItemText* first, const ItemText* last, bool* held) {
    if (!m_settings.keepsSearchIndex) {
        ListBox::holdsItemTexts(first, last, held);
        return;
    }
    readyIndex().holdsEach(first, last, held);
}

// An unsorted list that keeps an index appends what its index does not hold yet, hashing each
// text once for the question and the note, the index sized for the whole batch first.
void MemoryListBox::addItemsNotHeld(const QStringList& items) {
    if (!m_settings.keepsSearchIndex || m_settings.sorted) {
        ListBox::addItemsNotHeld(items);
        return;
    }
    readyIndex().reserve(
        static_cast<std::size_t>(std::min<qsizetype>(MaxCount, m_store.count() + items.size())));
    for (const QString& item : items) {
        if (m_store.count() >= MaxCount)
            return;
        if (item.isEmpty()) {
            addItemText(item);
            continue;
        }
        if (!m_index->addedUnlessHeld(item, m_store.count()))
            continue;
        const int row = m_store.append(item);
        if (m_listener)
            m_listener->rowInserted(row);
    }
}

ListBox::Index MemoryListBox::findByScan(int from, ItemText text) const {
    const int n = m_store.count();
    for (int k = 0; k < n; ++k) {
        const int row = (from + k) % n;
        if (equalIgnoringCase(m_store.text(row), text))
            return static_cast<Index>(row);
    }
    return -1;
}

// The index answers without touching the items when no item matches, when one does, and when
// the first matching row is where the search begins or after it. Only a text held several
// times with its first row before the start needs a look at the rows after the start.
FoldedIndex& MemoryListBox::readyIndex() {
    if (!m_index || !m_index->rowsKnown())
        m_index.emplace(m_store);
    return *m_index;
}

ListBox::Index MemoryListBox::findWithIndex(int from, ItemText text) {
    const std::optional<FoldedIndex::Entry> entry = readyIndex().find(text);
    if (!entry)
        return -1;
    if (entry->firstRow >= from || entry->count == 1)
        return static_cast<Index>(entry->firstRow);
    const int n = m_store.count();
    for (int row = from; row < n; ++row) {
        if (equalIgnoringCase(m_store.text(row), text))
            return static_cast<Index>(row);
    }
    return static_cast<Index>(entry->firstRow);
}

void MemoryListBox::SetHorizontalExtent(int pixels) {
    m_extent = std::max(0, pixels);
    if (m_listener)
        m_listener->extentChanged();
}

} // namespace quorvane
