#pragma once

#include "foldedindex.h"
#include "listbox.h"
#include "liststore.h"

#include <optional>

namespace quorvane {

class ListListener;

// The list model in memory: every rule of a list box without a screen, and the only store of
// its texts. Whoever shows the list reads the store and learns of changes through a listener.
class MemoryListBox final : public ListBox {
public:
    MemoryListBox(QString name, Settings settings = {}, Form* parent = nullptr);

    QString Name() const override { return m_name; }
    Index ListCount() const override { return static_cast<Index>(m_store.count()); }
    QString List(Index i) const override;
    void visitItems(Index from, Index to, const ItemVisitor& visit) const override;
    void visitTexts(Index from, Index to, const TextVisitor& visit) const override;
    Index ListIndex() const override { return m_current; }
    void setListIndex(Index i) override;
    bool Selected(Index i) const override;
    void setSelected(Index i, bool selected) override;
    void AddItem(const QString& item) override { addItemText(item); }
    void addItemText(ItemText item) override;
    void addItemTexts(const ItemText* first, const ItemText* last) override;
    const ItemText* addItemTextsAtEnd(const ItemText* first, const ItemText* last) override;
    void RemoveItem(Index i) override;
    void RemoveItems(const QList<Index>& ascendingRows) override;
    void Clear() override;
    QString Text() const override;
    void setText(const QString& text) override;
    const Settings& settings() const override { return m_settings; }
    Form* Parent() const override { return m_parent; }
    Index FindStringExact(Index start, const QString& text) override;
    Index findItemText(Index start, ItemText text) override;
    void holdsItemTexts(const ItemText* first, const ItemText* last, bool* held) override;
    void addItemsNotHeld(const QStringList& items) override;
    void SetHorizontalExtent(int pixels) override;
    int HorizontalExtent() const override { return m_extent; }

    // Shares the store's runs: a pointer a run.
    ListSnapshot snapshot() const override;
    // Tells the listener as a clear and refill would (all rows anew, current item, selection,
    // extent); raises no Click.
    void restore(const ListSnapshot& state) override;
    std::optional<quint64> itemChanges() const override { return m_store.changes(); }
    std::optional<int> addedRowSince(quint64 since) const override {
        return m_store.addedRowSince(since);
    }

    const ListStore& store() const { return m_store; }
    // All item texts in list order.
    QStringList items() const { return m_store.texts(); }

    // One listener at most; nullptr for none.
    void setListener(ListListener* listener) { m_listener = listener; }

    // What a user does with mouse or keyboard: make row current (-1 for none), and on an
    // extended-selection list change selection flags. Raises Click as a code change would. The
    // listener hears of the current item only: what the user selected is shown already.
    void userSetCurrent(Index row);
    void userSetSelected(Index row, bool selected);

private:
    void requireRow(Index i) const;
    void makeCurrent(Index row);
    Index findWithIndex(int from, ItemText text);
    // The index, built from the items where it is not there or no longer knows their rows.
    FoldedIndex& readyIndex();
    // Circular from row from; the answer the index would give.
    Index findByScan(int from, ItemText text) const;

    QString m_name;
    Settings m_settings;
    Form* m_parent;
    int m_extent = 0;
    Index m_current = -1;
    ListStore m_store;
    std::optional<FoldedIndex> m_index; // only on a list that keeps one, once searched
    ListListener* m_listener = nullptr;
};

} // namespace quorvane
