#pragma once

#include "listbox.h"

#include <optional>
#include <QHash>
#include <vector>

namespace quorvane {

// The list model in memory: every rule of a list box without a screen. The Qt binding derives
// from it and mirrors its state onto a widget, so the rules live in one place.
//
// Adds to a sorted list are kept aside and merged in one stable pass when the list is next
// read, so filling a sorted list costs n log n instead of n squared moves.
class MemoryListBox : public ListBox {
public:
    MemoryListBox(QString name, Settings settings = {}, Form* parent = nullptr);

    QString Name() const override { return m_name; }
    Index ListCount() const override;
    QString List(Index i) const override;
    Index ListIndex() const override;
    void setListIndex(Index i) override;
    bool Selected(Index i) const override;
    void setSelected(Index i, bool selected) override;
    void AddItem(const QString& item) override;
    void RemoveItem(Index i) override;
    void RemoveItems(const QList<Index>& ascendingRows) override;
    void Clear() override;
    QString Text() const override;
    void setText(const QString& text) override;
    const Settings& settings() const override { return m_settings; }
    Form* Parent() const override { return m_parent; }
    Index FindStringExact(Index start, const QString& text) const override;
    void SetHorizontalExtent(int pixels) override;
    int HorizontalExtent() const override { return m_extent; }

    // All item texts in list order.
    const QStringList& items() const;

    // What a user does with mouse or keyboard: make row current (-1 for none), and on an
    // extended-selection list change selection flags. Raises Click as a code change would.
    void userSetCurrent(Index row);
    void userSetSelected(Index row, bool selected);

    // Ordering of a sorted list: letter case ignored, nothing else.
    static bool sortsBefore(const QString& a, const QString& b);

protected:
    struct Change {
        enum Type { Inserted, Removed, Cleared, Reset } type;
        int row = -1;
        QString text;
    };
    // Hooks for a binding that shows the list: item changes, and current item or selection
    // changed by code.
    virtual void itemsChanged(const Change&) {}
    // Adds to a sorted list wait to be merged; the next read reports them through itemsChanged.
    virtual void itemsPending() {}
    virtual void selectionChanged() {}
    virtual void extentChanged() {}

private:
    void settle() const;
    void requireRow(Index i) const;
    void makeCurrent(Index row);
    // Per case-folded text: how many items hold it, and the first row that does.
    struct Folded {
        int count = 0;
        int firstRow = -1;
    };
    QHash<QString, Folded>& foldedIndex() const;

    QString m_name;
    Settings m_settings;
    Form* m_parent;
    int m_extent = 0;
    mutable Index m_listIndex = -1;
    mutable QStringList m_items;
    mutable std::vector<char> m_selected;
    mutable QStringList m_pending;
    mutable std::optional<QHash<QString, Folded>> m_folded;
    // Counts follow every change; first rows only appends to an unsorted list.
    mutable bool m_firstRowsKnown = false;
};

} // namespace quorvane
