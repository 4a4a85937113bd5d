#pragma once

#include <functional>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace quorvane {

// The texts of one list in list order, each with its selection flag: the only copy of them.
// The items are kept in runs of at most MaxRun, so that placing an item anywhere (a sorted
// list places every add at once) moves the items of one run, not of the whole list.
class ListStore {
public:
    static constexpr int MaxRun = 1024;

    int count() const { return m_count; }
    // Rows must be valid.
    const QString& at(int row) const;
    bool isSelected(int row) const;
    void setSelected(int row, bool selected);

    // Returns the row the item went to.
    int append(const QString& text);
    // After every item that does not sort after text, so equal items keep the order of adds.
    int insertSorted(const QString& text);
    // ascendingRows: distinct, valid, in ascending order.
    void remove(const QList<qint16>& ascendingRows);
    void clear();

    QStringList texts() const;
    // Hands visit the texts of rows first to last - 1 in order; the rows must be valid.
    void visit(int first, int last,
               const std::function<void(const QString*, const QString*)>& visit) const;

private:
    struct Run {
        QStringList texts;
        std::vector<char> selected;
    };
    struct Place {
        std::size_t run;
        int offset;
    };
    Place locate(int row) const;
    void forgetLastRead(); // on every change of the runs
    int insertAt(std::size_t run, int offset, const QString& text);

    std::vector<Run> m_runs; // never an empty one
    int m_count = 0;
    // Where the last read found its row: the run and the row of its first item.
    mutable std::size_t m_lastRun = 0;
    mutable int m_lastFirst = 0;
};

} // namespace quorvane
