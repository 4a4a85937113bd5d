#include "undohistory.h"

#include "failure.h"
#include "lettercase.h"
#include "listbox.h"
#include "liststore.h"
#include "memorylistbox.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quorvane {

namespace {

// The same texts in the same order, whatever their selection flags.
bool sameTexts(const ListStore::Snapshot& a, const ListStore::Snapshot& b) {
    if (a.count() != b.count())
        return false;
    if (a.sharesAllRuns(b))
        return true;
    ListStore left;
    ListStore right;
    left.restore(a);
    right.restore(b);
    for (int row = 0; row < left.count(); ++row) {
        if (!(left.text(row) == right.text(row)))
            return false;
    }
    return true;
}

// Changes the list through a scratch list of the same kind holding what it holds now (which
// raises no Click and tells no view), then puts the result in its place with the given current
// item and extent; change answers false when the list no longer holds what the step left.
template <class Change>
void throughScratch(ListBox& list, qint16 current, int extent, Change&& change) {
    MemoryListBox scratch(list.Name(), list.settings());
    scratch.restore(list.snapshot());
    if (!change(scratch))
        return;
    if (current < scratch.ListCount())
        scratch.setListIndex(current);
    scratch.SetHorizontalExtent(extent);
    list.restore(scratch.snapshot());
}

} // namespace

UndoHistory::UndoHistory(std::vector<ListBox*> lists, std::size_t budget)
    : m_lists(std::move(lists))
    , m_budget(budget) {}

UndoHistory::Seen UndoHistory::see(const ListBox& list) {
    return {list.snapshot(), list.itemChanges(), true};
}

bool UndoHistory::unchangedSince(const ListBox& list, const Seen& seen) {
    return seen.taken && seen.changes && list.itemChanges() == seen.changes &&
           list.ListIndex() == seen.state.current && list.HorizontalExtent() == seen.state.extent;
}

// What changed between actions (an undo, a restore by code) shows in its count: only those
// lists are seen anew.
void UndoHistory::begin() {
    if (m_depth++ > 0)
        return;
    m_seen.resize(m_lists.size());
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        if (!unchangedSince(*m_lists[i], m_seen[i]))
            m_seen[i] = see(*m_lists[i]);
    }
}

namespace {

// Whether AddItem on the list as it was would have put the item now at row where it is, as redo
// does it again: an unsorted list appends, a sorted one places after every item that does not
// sort after it. Anything else (a load that put one item in between) is kept whole. The item
// and its neighbours are read in place, so that the check makes no string.
bool addItemPutsAt(const ListBox& list, int row, int before) {
    if (!list.Sorted())
        return row == before;
    const int from = std::max(0, row - 1);
    const int to = std::min(before + 1, row + 2);
    std::array<ItemText, 3> near;
    int seen = 0;
    bool puts = false;
    list.visitTexts(static_cast<ListBox::Index>(from), static_cast<ListBox::Index>(to),
                    [&](const ItemText* text, const ItemText* last) {
                        for (; text != last; ++text)
                            near[static_cast<std::size_t>(seen++)] = *text;
                        // The views last as long as the visit.
                        if (seen < to - from)
                            return;
                        const ItemText added = near[static_cast<std::size_t>(row - from)];
                        puts = (row == 0 || !sortsBefore(added, near[0])) &&
                               (row + 1 > before ||
                                sortsBefore(added, near[static_cast<std::size_t>(row - from + 1)]));
                    });
    return puts;
}

} // namespace

bool UndoHistory::end() {
    if (m_depth == 0 || --m_depth > 0)
        return false;
    Step step;
    bool contentChanged = false;
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        ListBox* list = m_lists[i];
        if (unchangedSince(*list, m_seen[i]))
            continue;
        Seen now = see(*list);
        ListSnapshot before = std::move(m_seen[i].state);
        const std::optional<quint64> changesBefore = m_seen[i].changes;
        m_seen[i] = now;
        const ListSnapshot& after = now.state;
        if (after.sharesEverythingWith(before) || after.sameStateAs(before))
            continue;
        if (!contentChanged)
            contentChanged = after.extent != before.extent || !sameTexts(after.items, before.items);
        if (list->MultiSelect() == ListBox::MultiSelectMode::None) {
            // The list's own record of a single add spares reading the run it went into.
            std::optional<int> row =
                changesBefore ? list->addedRowSince(*changesBefore) : std::nullopt;
            if (!row)
                row = after.items.addedRowSince(before.items);
            if (row && addItemPutsAt(*list, *row, before.items.count())) {
                QString text = list->List(static_cast<ListBox::Index>(*row));
                Change::Added added{*row,          std::move(text), before.current,
                                    after.current, before.extent,   after.extent};
                step.bytes += sizeof(Change) + static_cast<std::size_t>(added.text.size()) * 2;
                step.changes.push_back({list, {}, {}, std::move(added)});
                continue;
            }
        }
        step.bytes += before.items.bytesNotIn(after.items);
        step.changes.push_back({list, std::move(before), after, std::nullopt});
    }
    if (!contentChanged)
        return false;
    add(std::move(step));
    return true;
}

void UndoHistory::add(Step step) {
    while (m_steps.size() > m_next) {
        m_bytes -= m_steps.back().bytes;
        m_steps.pop_back();
    }
    m_bytes += step.bytes;
    m_steps.push_back(std::move(step));
    ++m_next;
    while (m_steps.size() > std::size_t{KeptSteps} &&
           (m_bytes > m_budget || m_steps.size() > std::size_t{MaxSteps})) {
        m_bytes -= m_steps.front().bytes;
        m_steps.pop_front();
        --m_next;
    }
}

const UndoHistory::Step* UndoHistory::undo() {
    if (inAction() || m_next == 0)
        return nullptr;
    const Step& step = m_steps[--m_next];
    for (const Change& change : step.changes)
        undo(change);
    return &step;
}

const UndoHistory::Step* UndoHistory::redo() {
    if (inAction() || m_next == m_steps.size())
        return nullptr;
    const Step& step = m_steps[m_next++];
    for (const Change& change : step.changes)
        redo(change);
    return &step;
}

// An added item is taken out again, or added again (a sorted list puts it where it went
// before, among the same items); a list that no longer holds what the step left is left alone.
void UndoHistory::undo(const Change& change) {
    if (!change.added) {
        change.list->restore(change.before);
        return;
    }
    const Change::Added& added = *change.added;
    throughScratch(*change.list, added.currentBefore, added.extentBefore,
                   [&](MemoryListBox& scratch) {
                       const auto row = static_cast<ListBox::Index>(added.row);
                       if (row >= scratch.ListCount() || scratch.List(row) != added.text)
                           return false;
                       scratch.RemoveItem(row);
                       return true;
                   });
}

void UndoHistory::redo(const Change& change) {
    if (!change.added) {
        change.list->restore(change.after);
        return;
    }
    const Change::Added& added = *change.added;
    throughScratch(*change.list, added.currentAfter, added.extentAfter,
                   [&](MemoryListBox& scratch) {
                       try {
                           scratch.AddItem(added.text);
                       } catch (const Failure&) {
                           return false;
                       }
                       return true;
                   });
}

} // namespace quorvane
