#pragma once

#include "listsnapshot.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <QString>
#include <vector>

namespace quorvane {

class ListBox;

// The undo history of a window's lists. An action (one event a panel handles, with whatever runs
// inside it) is bracketed by begin() and end(), and end() keeps, for each list the action
// changed, its state before and after. The history holds a snapshot of every list as it last
// saw it (sharing the lists' runs) with the list's count of changes: a list whose count, current
// item and extent are as they were is unchanged and costs no snapshot and no comparison, so
// an action pays only for the lists it changed. An action that left every list's items and extent
// as they were makes no step: a click that only moves the current item or the selection is no step,
// but a step restores the current item and selection of each list it holds.
//
// The history keeps the last KeptSteps steps whatever they cost; older ones stay while the
// history's own bytes (the runs each step's before-state holds that its after-state does not:
// the texts its action removed or replaced; for an add, its text) are within the budget, and
// at most MaxSteps.
class UndoHistory {
public:
    static constexpr int KeptSteps = 100;
    static constexpr int MaxSteps = 1000;
    static constexpr std::size_t DefaultBudget = std::size_t{64} * 1024 * 1024;

    // What one action did to one list: its whole state before and after (sharing the runs it
    // did not change), or, for one item added to a single-selection list, only that item.
    //
    // Why a second form: a whole before-state keeps the run the add changed as it was, a copy
    // of up to MaxRun items, so a hundred adds typed one by one would keep a hundred copies of
    // the same run, and the budget would go on the adds rather than on the steps that removed
    // texts. The added item alone costs its text. It is used only where taking the item out
    // again and adding it again give back exactly the states before and after: the add went
    // where AddItem would put it, and the list has no selection of several items whose flags
    // the item would have to carry.
    struct Change {
        ListBox* list;
        ListSnapshot before;
        ListSnapshot after;
        struct Added {
            int row = -1;
            QString text;
            qint16 currentBefore = -1;
            qint16 currentAfter = -1;
            int extentBefore = 0;
            int extentAfter = 0;
        };
        std::optional<Added> added;
    };
    struct Step {
        std::vector<Change> changes;
        std::size_t bytes = 0;
    };

    explicit UndoHistory(std::vector<ListBox*> lists, std::size_t budget = DefaultBudget);

    // Nested pairs belong to the outermost one. end() returns whether the action made a step.
    void begin();
    bool end();
    bool inAction() const { return m_depth > 0; }

    // Puts the lists back as they were before the last step, or after the next one undone;
    // answers the step, or nullptr when there is none or an action is running.
    const Step* undo();
    const Step* redo();

    int undoCount() const { return static_cast<int>(m_next); }
    int redoCount() const { return static_cast<int>(m_steps.size() - m_next); }
    std::size_t bytes() const { return m_bytes; }

private:
    void add(Step step);
    static void undo(const Change& change);
    static void redo(const Change& change);

    // A list's state as the history last saw it, with its count of changes then.
    struct Seen {
        ListSnapshot state;
        std::optional<quint64> changes;
        bool taken = false;
    };
    static Seen see(const ListBox& list);
    static bool unchangedSince(const ListBox& list, const Seen& seen);

    std::vector<ListBox*> m_lists;
    std::vector<Seen> m_seen;
    int m_depth = 0;
    // Oldest first; steps before m_next can be undone, the rest redone.
    std::deque<Step> m_steps;
    std::size_t m_next = 0;
    std::size_t m_bytes = 0;
    std::size_t m_budget;
};

} // namespace quorvane
