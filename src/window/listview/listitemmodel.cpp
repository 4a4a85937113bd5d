/*
 * Presents a ListStore to Qt's views while letting the store change ahead of them. The store's
 * changes are reported through rowInserted, rowsInserted, rowsRemoved and cleared, which only note
 * them as edits; showChanges then replays the edits to the view in order, or resets the model when
 * there were too many or the list was cleared. Between the two, the row count the view sees is the
 * old one, kept in m_shownRows, while item texts come from the store as it is now.
 */
#include "listitemmodel.h"

#include "liststore.h"

#include <algorithm>
#include <QMimeData>

namespace quorvane {

namespace {

// Beyond this many edits in one batch, starting the view's rows afresh is cheaper than
// replaying them.
constexpr std::size_t maxReplayedEdits = 256;

} // namespace

ListItemModel::ListItemModel(const ListStore& store, QObject* parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_shownRows(store.count()) {}

QModelIndex ListItemModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || row >= m_shownRows || column != 0 || parent.isValid())
        return {};
    return createIndex(row, column);
}

int ListItemModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_shownRows;
}

QVariant ListItemModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    // The store may already be shorter than the rows shown, so a valid index can point past its
    // end until showChanges runs.
    if (!index.isValid() || row >= m_store.count())
        return {};
    // The view gets only the first part of a long text; editing and accessibility get all of it.
    if (role == Qt::DisplayRole)
        return m_store.prefix(row, m_shownLength);
    if (role == Qt::EditRole || role == Qt::AccessibleTextRole)
        return m_store.at(row);
    return {};
}

Qt::ItemFlags ListItemModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}

QStringList ListItemModel::mimeTypes() const {
    return {QLatin1String(DragTextFormat), QStringLiteral("text/plain")};
}

// In list order, whatever order the rows were picked in; the whole texts, not the shown part.
QMimeData* ListItemModel::mimeData(const QModelIndexList& indexes) const {
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        if (index.isValid() && index.row() < m_store.count())
            rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList texts;
    texts.reserve(rows.size());
    for (const int row : std::as_const(rows))
        texts << m_store.at(row);
    auto* data = new QMimeData;
    data->setText(texts.join(u'\n'));
    return data;
}

Qt::DropActions ListItemModel::supportedDragActions() const {
    return Qt::CopyAction;
}

Qt::DropActions ListItemModel::supportedDropActions() const {
    return Qt::CopyAction;
}

void ListItemModel::record(Edit edit) {
    // A pending reset rereads the whole count, so single edits no longer matter.
    if (m_reset)
        return;
    // 256 edits are kept; the next one that cannot join the last drops them all for a reset.
    if (m_edits.size() >= maxReplayedEdits) {
        m_reset = true;
        m_edits.clear();
        return;
    }
    m_edits.push_back(edit);
}

// A run of adds at one place (appends, mostly) is one edit.
void ListItemModel::rowInserted(int row) {
    rowsInserted(row, 1);
}

void ListItemModel::rowsInserted(int first, int count) {
    if (!m_reset && !m_edits.empty()) {
        Edit& last = m_edits.back();
        // Only an insert directly behind the last one joins it: one row at 5, then one at 6,
        // becomes two rows at 5. Earlier edits are left alone, since row numbers depend on the
        // order of replay.
        if (last.insert && last.row + last.count == first) {
            last.count += count;
            return;
        }
    }
    record({true, first, count});
}

// Expects rows in ascending order. Rows 2, 3 and 7 become a removal of one row at 7, then of two
// at 2; taking 7 first leaves the numbers 2 and 3 valid.
void ListItemModel::rowsRemoved(const QList<qint16>& rows) {
    // From the last row up, so that the rows named are those of the moment; neighbours join.
    for (qsizetype k = rows.size() - 1; k >= 0;) {
        int first = rows[k];
        const int last = first;
        --k;
        while (k >= 0 && rows[k] == first - 1) {
            first = rows[k];
            --k;
        }
        record({false, first, last - first + 1});
    }
}

void ListItemModel::cleared() {
    m_edits.clear();
    m_reset = true;
}

void ListItemModel::showChanges() {
    if (m_reset) {
        beginResetModel();
        m_shownRows = m_store.count();
        endResetModel();
    } else {
        for (const Edit& edit : m_edits) {
            if (edit.insert) {
                // Qt wants the last row inclusive, so two rows at 5 are announced as 5 to 6. The
                // count changes between begin and end, as the view expects the old one before and
                // the new one after.
                beginInsertRows({}, edit.row, edit.row + edit.count - 1);
                m_shownRows += edit.count;
                endInsertRows();
            } else {
                beginRemoveRows({}, edit.row, edit.row + edit.count - 1);
                m_shownRows -= edit.count;
                endRemoveRows();
            }
        }
    }
    m_edits.clear();
    m_reset = false;
}

} // namespace quorvane
