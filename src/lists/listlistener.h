#pragma once

#include <QList>

namespace quorvane {

// Whoever shows a list learns of the list's own changes here, as they happen: the changes made
// by code, and the model's answer to what the user did. Rows are those of the list just after
// the change.
class ListListener {
public:
    virtual void rowInserted(int row) = 0;
    // count rows added together at first and after it.
    virtual void rowsInserted(int first, int count) {
        for (int k = 0; k < count; ++k)
            rowInserted(first + k);
    }
    // Rows as they were before, in ascending order.
    virtual void rowsRemoved(const QList<qint16>& ascendingRows) = 0;
    virtual void cleared() = 0;
    virtual void currentChanged() = 0;
    // Selection flags of an extended-selection list changed by code.
    virtual void selectionChanged() = 0;
    virtual void extentChanged() = 0;

protected:
    ~ListListener() = default;
};

} // namespace quorvane
