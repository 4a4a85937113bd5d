#pragma once

#include "control.h"
#include "itemtext.h"
#include "listsnapshot.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <QList>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <vector>

namespace quorvane {

class Form;

// A list box as every routine and handler uses it. Counts and indices are 16-bit signed, so a
// list holds at most MaxCount items. Operations that name an item outside the list throw
// Failure and change nothing; List(i) outside the list yields the empty text.
class ListBox : public Control {
    Q_OBJECT
public:
    using Index = qint16;
    static constexpr ControlKind Kind = ControlKind::ListBox;
    static constexpr int MaxCount = 32767;

    // The two list requests, by their message numbers.
    static constexpr unsigned LB_FINDSTRINGEXACT = 0x1A2;
    static constexpr unsigned LB_SETHORIZONTALEXTENT = 0x194;

    enum class MultiSelectMode { None = 0, Extended = 2 };

    struct Settings {
        bool sorted = false;
        MultiSelectMode multiSelect = MultiSelectMode::None;
        int oleDragMode = 0;
        int oleDropMode = 0;
        // Searched again and again (FindStringExact): from its first search on the list keeps
        // a case-folded index of its texts, so a search looks at few items, and every add pays
        // a hash.
        bool keepsSearchIndex = false;
    };

    ControlKind kind() const final { return Kind; }

    virtual Index ListCount() const = 0;
    virtual QString List(Index i) const = 0;
    // Consecutive texts, first up to last (not included).
    using ItemVisitor = std::function<void(const QString* first, const QString* last)>;
    // Hands visit the texts of rows from to to - 1 in order, each as List would give it, in
    // stretches as they are stored: a reader of a whole list pays neither a copy nor a call per
    // item. When a read or visit throws, the rows before the one it was at have been visited.
    virtual void visitItems(Index from, Index to, const ItemVisitor& visit) const {
        for (int i = from; i < to; ++i) {
            const QString text = List(static_cast<Index>(i));
            visit(&text, &text + 1);
        }
    }
    // Hands visit the text of each row from to to - 1 in order, in place where the list keeps
    // its texts (past the end: empty texts), in stretches as they are stored. Every view handed
    // out stays valid until the call returns. Search, sort, duplicate checks and saves read a
    // list this way without a string or a call per item.
    using TextVisitor = std::function<void(const ItemText* first, const ItemText* last)>;
    virtual void visitTexts(Index from, Index to, const TextVisitor& visit) const {
        QStringList texts;
        texts.reserve(std::max(0, to - from));
        for (int i = from; i < to; ++i)
            texts.append(List(static_cast<Index>(i)));
        std::vector<ItemText> views(texts.cbegin(), texts.cend());
        visit(views.data(), views.data() + views.size());
    }
    virtual Index ListIndex() const = 0;
    virtual void setListIndex(Index i) = 0;
    virtual bool Selected(Index i) const = 0;
    virtual void setSelected(Index i, bool selected) = 0;
    // On a full list AddItem throws Failure(ListFull) and adds nothing.
    virtual void AddItem(const QString& item) = 0;
    // AddItem of a text in place (a line of a file being read, say): a list that keeps its
    // texts in a store of its own copies the characters and makes no string.
    virtual void addItemText(ItemText item) { AddItem(item.toString()); }
    // addItemText for each, in order, in one step: on a list that has no room for all of them,
    // those that fit are added and the call throws Failure(ListFull).
    virtual void addItemTexts(const ItemText* first, const ItemText* last) {
        for (; first != last; ++first)
            addItemText(*first);
    }
    // The texts from first on that each go after the list's last item (on a sorted list: that
    // sort after it and after the one before them), added as addItemTexts() adds them; returns
    // the first one it left. A list may leave more: this one leaves all.
    virtual const ItemText* addItemTextsAtEnd(const ItemText* first, const ItemText*) {
        return first;
    }
    virtual void RemoveItem(Index i) = 0;
    virtual void Clear() = 0;
    virtual QString Text() const = 0;
    virtual void setText(const QString& text) = 0;

    virtual const Settings& settings() const = 0;
    bool Sorted() const { return settings().sorted; }
    MultiSelectMode MultiSelect() const { return settings().multiSelect; }
    int OLEDragMode() const { return settings().oleDragMode; }
    int OLEDropMode() const { return settings().oleDropMode; }

    virtual Form* Parent() const = 0;

    // LB_FINDSTRINGEXACT: the first item, from start + 1 wrapping round to start (from 0 when
    // start is -1), whose whole text equals text ignoring case; -1 when none does. Not const:
    // a list that keeps a search index brings it up to date here.
    virtual Index FindStringExact(Index start, const QString& text) = 0;
    // FindStringExact of a text in place.
    virtual Index findItemText(Index start, ItemText text) {
        return FindStringExact(start, text.toString());
    }
    // Whether the list holds an item equal to each text ignoring case (findItemText finds
    // one), a flag a text into held: a list that keeps a search index looks a stretch of texts
    // up at once.
    virtual void holdsItemTexts(const ItemText* first, const ItemText* last, bool* held) {
        for (; first != last; ++first, ++held)
            *held = findItemText(-1, *first) >= 0;
    }
    // Each of items in turn that the list does not hold (ListTools::ListContains, which never
    // finds an empty text) added as addQuietly adds it: a list that keeps a search index looks
    // each up and notes it in one step.
    virtual void addItemsNotHeld(const QStringList& items);
    // LB_SETHORIZONTALEXTENT: the width in pixels across which the content scrolls sideways.
    virtual void SetHorizontalExtent(int pixels) = 0;
    virtual int HorizontalExtent() const = 0;

    // Removes the items at the given ascending, distinct, valid rows with the same effect as
    // RemoveItem from the last of them to the first, in one step.
    virtual void RemoveItems(const QList<Index>& ascendingRows) = 0;

    // The list's whole state (items, selection, current item, horizontal extent), and that
    // state put back. A list that keeps its texts in a ListStore shares its runs with the
    // snapshot (a pointer a run); this general form copies the items. Restoring tells whoever
    // shows the list; a restore by this general form raises Click as setListIndex does, one by
    // a list that keeps a ListStore raises none.
    virtual ListSnapshot snapshot() const;
    virtual void restore(const ListSnapshot& state);
    // A count that advances with every change of the items or their flags (the current item and
    // extent are read as they are), so that a list can be seen unchanged without a snapshot. A
    // list that keeps no ListStore answers nothing: then only snapshots tell.
    virtual std::optional<quint64> itemChanges() const { return std::nullopt; }
    // The row of the item added when the one change since the count since was a single add
    // into a run already there; nothing otherwise, or when the list cannot tell.
    virtual std::optional<int> addedRowSince(quint64 since) const {
        Q_UNUSED(since);
        return std::nullopt;
    }

signals:
    // The current item became a different item; raised inside the change that did it.
    void Click();
    void DblClick();
    // A key released on the list, by its virtual-key code (46 for Delete).
    void KeyUp(int KeyCode, Qt::KeyboardModifiers Shift);
    // A drag starts from a list that starts drags by itself: what a listener puts into Data is
    // what the drag carries.
    void OLEStartDrag(QMimeData* Data);
    // A drag was dropped on a list that takes drops.
    void OLEDragDrop(const QMimeData* Data);
    // Files were dropped on the list from outside (a file manager): their paths, in the order
    // dropped. Raised only where someone listens; a list nobody listens to takes no files.
    void FilesDropped(const QStringList& Paths);

protected:
    void raiseClick() { emit Click(); }
};

} // namespace quorvane
