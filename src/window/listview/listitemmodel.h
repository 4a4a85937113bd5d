#pragma once

#include <QAbstractListModel>
#include <vector>

namespace quorvane {

class ListStore;

// One list's store as Qt's views read it: no copy of the texts, no item object per row.
//
// A view re-lays out every row whenever it learns of a change, so the model does not pass
// each edit on as it happens: it records the edits and tells the view of them together, in
// showChanges(). Until then the view keeps the rows it was told of; their texts are read from
// the store as it is.
class ListItemModel final : public QAbstractListModel {
    Q_OBJECT
public:
    // The format in which the program's lists carry the text a drag start's handler gives.
    static constexpr char DragTextFormat[] = "application/x-quorvane-drag-text";

    ListItemModel(const ListStore& store, QObject* parent);

    // Checked here rather than through rowCount() and columnCount(): a view's layout asks for
    // the index of every row.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A drag carries the program's own format and, for other programs, the dragged items as
    // plain text, one a line (mimeData).
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

    // The store's edits, in the rows of the store just after each.
    void rowInserted(int row);
    void rowsInserted(int first, int count);
    void rowsRemoved(const QList<qint16>& ascendingRows);
    void cleared();

    // Rows show at most this many characters of their texts: no more can fit in the width they
    // are drawn in, and a text of 65,536 characters is then neither copied nor laid out whole
    // for every paint.
    void setShownLength(qsizetype characters) { m_shownLength = characters; }

    bool hasChanges() const { return m_reset || !m_edits.empty(); }
    // Whether showing the changes starts the rows afresh (too many edits to replay).
    bool resets() const { return m_reset; }
    // Tells the view of every edit since the last call.
    void showChanges();

private:
    struct Edit {
        bool insert;
        int row;
        int count;
    };
    void record(Edit edit);

    const ListStore& m_store;
    std::vector<Edit> m_edits;
    bool m_reset = false;
    int m_shownRows = 0;
    qsizetype m_shownLength = 4096;
};

} // namespace quorvane
