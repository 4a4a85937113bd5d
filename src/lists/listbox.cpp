/*
 * Builds bulk add, snapshot and restore from the virtual per-item calls, with a temporary
 * ListStore carrying items and flags between a list and its ListSnapshot.
 */
#include "listbox.h"

#include "listadds.h"
#include "listtools.h"

namespace quorvane {

void ListBox::addItemsNotHeld(const QStringList& items) {
    for (const QString& item : items) {
        // Asked afresh for each item, so a non-empty text repeated in items is added at most once.
        if (!ListTools::ListContains(this, item))
            addQuietly(*this, item);
    }
}

ListSnapshot ListBox::snapshot() const {
    ListStore copy;
    const int n = ListCount();
    for (int i = 0; i < n; ++i) {
        const auto row = static_cast<Index>(i);
        copy.append(List(row));
        if (MultiSelect() != MultiSelectMode::None && Selected(row))
            copy.setSelected(i, true);
    }
    return {copy.snapshot(), ListIndex(), HorizontalExtent()};
}

void ListBox::restore(const ListSnapshot& state) {
    ListStore copy;
    copy.restore(state.items);
    Clear();
    const int n = copy.count();
    for (int i = 0; i < n; ++i)
        AddItem(copy.at(i));
    // Flags and the current item name rows of the refilled list, so they wait until the adds are
    // done.
    if (MultiSelect() != MultiSelectMode::None) {
        for (int i = 0; i < n; ++i) {
            if (copy.isSelected(i))
                setSelected(static_cast<Index>(i), true);
        }
    }
    setListIndex(state.current);
    SetHorizontalExtent(state.extent);
}

} // namespace quorvane
