#pragma once

#include "listlistener.h"
#include "listview.h"
#include "memorylistbox.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QItemSelection;

namespace quorvane {

class ListDragData;
class ListItemModel;

// A list box on screen: the list model (MemoryListBox, which holds the rules and the only
// copy of the texts) shown in a ListView through a ListItemModel.
//
// The screen follows the model once a frame at most while an action runs: a change after a
// quiet spell shows in the next pass of the event loop, and changes that come faster than the
// screen redraws are shown together, so a loop that adds an item and yields after every item
// does not pay a relayout of the whole list per item. Once the action has ended (the event
// loop is about to wait) its last changes are shown at once, with no wait for the frame.
// Input to the list first brings the view in line.
//
// Qt's own sorting is never used (it is locale-aware and ignores the row asked for), and what
// Qt does to the current item and selection while rows change is undone: only a change the
// user makes reaches the model, where it raises Click as the model's rules say. The view's
// double-clicks, key releases, drag starts and drops are raised as the list's own events.
//
// Drags meet the desktop here. The text a drag start's handler puts into the data travels in
// the program's own format (ListItemModel::DragTextFormat), beside the selected items as plain
// text, one a line, for other programs; a drop that carries the program's format hands its handler
// that text, as it was put in. Neither is made before someone asks (ListDragData): a drop
// within the program takes the handler's text as it is held, and the items' text is joined
// only when another program (or anyone reading the plain text) asks for it. Local files dropped
// from outside (text/uri-list) are raised as FilesDropped, after the drop has ended, on a list
// someone listens to for them.
class QtListBox final : public ListBox, private ListListener {
    Q_OBJECT
public:
    QtListBox(const QString& name, Settings settings, Form* parent, ListView* view);
    ~QtListBox() override;

    ListView* widget() const { return m_view; }
    // Whether the screen shows every change made so far.
    bool showsLatest() const;
    // Brings the view in line with the model and lays it out now rather than with the next
    // frame, as input to the list does.
    void showLatest();
    // Changes wait for the next showLatest(), for a list in a window that has not shown yet and
    // calls it as it shows: nothing is laid out before then that nobody sees.
    void holdChangesUntilShown() { m_held = true; }

    QString Name() const override { return m_list.Name(); }
    Index ListCount() const override { return m_list.ListCount(); }
    QString List(Index i) const override { return m_list.List(i); }
    void visitItems(Index from, Index to, const ItemVisitor& visit) const override {
        m_list.visitItems(from, to, visit);
    }
    void visitTexts(Index from, Index to, const TextVisitor& visit) const override {
        m_list.visitTexts(from, to, visit);
    }
    Index ListIndex() const override { return m_list.ListIndex(); }
    void setListIndex(Index i) override { m_list.setListIndex(i); }
    bool Selected(Index i) const override { return m_list.Selected(i); }
    void setSelected(Index i, bool selected) override { m_list.setSelected(i, selected); }
    void AddItem(const QString& item) override { m_list.AddItem(item); }
    void addItemText(ItemText item) override { m_list.addItemText(item); }
    void addItemTexts(const ItemText* first, const ItemText* last) override {
        m_list.addItemTexts(first, last);
    }
    const ItemText* addItemTextsAtEnd(const ItemText* first, const ItemText* last) override {
        return m_list.addItemTextsAtEnd(first, last);
    }
    void RemoveItem(Index i) override { m_list.RemoveItem(i); }
    void RemoveItems(const QList<Index>& rows) override { m_list.RemoveItems(rows); }
    void Clear() override { m_list.Clear(); }
    QString Text() const override { return m_list.Text(); }
    void setText(const QString& text) override { m_list.setText(text); }
    const Settings& settings() const override { return m_list.settings(); }
    Form* Parent() const override { return m_list.Parent(); }
    Index FindStringExact(Index start, const QString& text) override {
        return m_list.FindStringExact(start, text);
    }
    Index findItemText(Index start, ItemText text) override {
        return m_list.findItemText(start, text);
    }
    void holdsItemTexts(const ItemText* first, const ItemText* last, bool* held) override {
        m_list.holdsItemTexts(first, last, held);
    }
    void addItemsNotHeld(const QStringList& items) override { m_list.addItemsNotHeld(items); }
    void SetHorizontalExtent(int pixels) override { m_list.SetHorizontalExtent(pixels); }
    int HorizontalExtent() const override { return m_list.HorizontalExtent(); }
    ListSnapshot snapshot() const override { return m_list.snapshot(); }
    void restore(const ListSnapshot& state) override { m_list.restore(state); }
    std::optional<quint64> itemChanges() const override { return m_list.itemChanges(); }
    std::optional<int> addedRowSince(quint64 since) const override {
        return m_list.addedRowSince(since);
    }

    // All item texts in list order.
    QStringList items() const { return m_list.items(); }

    // The data a drag from this list carries to the desktop, given what its handler put in:
    // the items selected now, made into text only when asked for (see ListDragData).
    void addDesktopFormats(ListDragData& data) const;
    // The data a drop's handler gets from what was dropped: a drag of the program's own as its
    // handler made it, any other one as it came. The answer is data itself or held.
    static const QMimeData& forHandler(const QMimeData& data, QMimeData& held);
    // The local files a drag carries, in its order; empty when it carries none.
    static QStringList localFiles(const QMimeData& data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;

private:
    void rowInserted(int row) override;
    void rowsInserted(int first, int count) override;
    void rowsRemoved(const QList<qint16>& ascendingRows) override;
    void cleared() override;
    void currentChanged() override;
    void selectionChanged() override;
    void extentChanged() override;

    void updateShownLength();
    void schedule();
    void showChanges();
    void showCurrentAndSelection();
    void onCurrentChanged(const QModelIndex& current);
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    bool takesFiles() const;
    // A drag event on the view; true when it was one of files and is handled here.
    bool fileDragEvent(QEvent* event);

    MemoryListBox m_list;
    ListItemModel* m_model;
    QPointer<ListView> m_view;
    QTimer m_frame;
    QElapsedTimer m_sinceShown;
    bool m_stateChanged = false;
    bool m_applying = false;
    bool m_held = false;
};

} // namespace quorvane
