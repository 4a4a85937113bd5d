#pragma once

#include "itemtext.h"

#include <functional>
#include <memory>
#include <optional>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace quorvane {

// The texts of one list in list order, each with its selection flag: the only copy of them.
//
// The items are kept in runs of at most MaxRun, so that placing an item anywhere (a sorted
// list places every add at once) moves the items of one run, not of the whole list. A run
// keeps its texts one after another in one buffer, 8-bit where every character of the run
// fits and UTF-16 otherwise, with the end of each item and its flags: no string object and no
// allocation per item. A string is made only where a text leaves the list (at()); everything
// else reads the texts in place (text(), visit()).
//
// Runs are shared: a Snapshot holds a pointer to each run of the list as it was, and the list
// copies a run before it changes one that a snapshot still holds. Taking a snapshot costs a
// pointer a run; a later change copies only the runs it touches.
//
// What holds of the runs, and why:
// - A run that became UTF-16 never narrows again, also once the items that needed 16 bits are
//   removed: finding out would mean reading the whole run at every removal, and a wide run is
//   only bigger, never wrong. A clear, or a restore of narrow runs, makes it narrow again.
// - The all-ASCII mark of a run is conservative: set, every character of the run is below
//   0x80; clear, some may still be (a removal never sets it again, for the same reason). Readers
//   take its fast paths (letter case, comparisons) only when it is set, so a clear mark costs
//   speed, never a wrong answer.
// - Runs are never merged after removals, only dropped once empty: merging would copy runs
//   that the undo history's snapshots share and move items that no one asked to move. Many
//   short runs cost only a longer list of runs, searched by halves.
// - A run that is full when the list goes on to a new one is sealed: it gives back what its
//   buffers held in reserve for growth, so that ten full lists hold little more than their
//   texts. A later insert into it grows it again. A run that a snapshot holds is left as it
//   is, since it cannot change.
// - Reads are const but not free of writes: at(), text() and the rest remember where the last
//   read found its row and where each run begins (mutable caches, so that reading row after
//   row costs no search). Two threads must not read one store at once; a thread that needs
//   the texts elsewhere takes a snapshot, whose runs nothing changes.
class ListStore {
    struct Run;

public:
    static constexpr int MaxRun = 1024;
    // A run also ends once its texts hold this many characters, so that long items never make
    // one buffer that is slow to grow or to copy.
    static constexpr std::size_t MaxRunCharacters = std::size_t(1) << 20;

    // The items and their selection flags at one moment.
    class Snapshot {
    public:
        Snapshot() = default;
        int count() const { return m_count; }
        // True when both hold the very same runs: then they hold the same items and flags.
        // Cheap (a pointer a run). False does not prove a difference: see sameItems.
        bool sharesAllRuns(const Snapshot& other) const;
        // Whether both hold the same texts with the same flags in the same order; compares
        // only the runs they do not share.
        bool sameItems(const Snapshot& other) const;
        // Bytes held by the runs of this snapshot that other does not hold as well.
        std::size_t bytesNotIn(const Snapshot& other) const;
        // Bytes of all runs of this snapshot.
        std::size_t bytes() const;
        // The row at which this snapshot holds one item more than before and is otherwise the
        // same (flags included), told from the one run the two do not share; nothing when
        // that is not so, or when the add split a run.
        std::optional<int> addedRowSince(const Snapshot& before) const;

    private:
        friend class ListStore;
        std::vector<std::shared_ptr<const Run>> m_runs;
        int m_count = 0;
    };

    ListStore();
    ~ListStore();
    ListStore(const ListStore&) = delete;
    ListStore& operator=(const ListStore&) = delete;

    int count() const { return m_count; }
    // Rows must be valid.
    QString at(int row) const;
    // The first characters of the text, at most maxLength (a pair of surrogates kept whole).
    QString prefix(int row, qsizetype maxLength) const;
    // The text in place: valid until the store next changes.
    ItemText text(int row) const;
    bool isSelected(int row) const;
    void setSelected(int row, bool selected);
    // The first selected row at or after from; -1 when there is none.
    int firstSelected(int from) const;

    // Returns the row the item went to.
    int append(ItemText text);
    // The texts at the end in order, as append() for each would put them, in fewer steps.
    void append(const ItemText* first, const ItemText* last);
    // After every item that does not sort after text, so equal items keep the order of adds.
    int insertSorted(ItemText text);
    // The texts placed as insertSorted() of each in turn would place them, in one merge: the
    // batch sorted stably, then merged once with the items there. Answers the rows they went
    // to, ascending; inserting at those rows in that order gives the same list.
    std::vector<int> insertSorted(const ItemText* first, const ItemText* last);
    // ascendingRows: distinct, valid, in ascending order.
    void remove(const QList<qint16>& ascendingRows);
    void clear();

    QStringList texts() const;
    // Hands visit the texts of rows first to last - 1 in order, in place, a run's stretch at
    // a time; the rows must be valid. Each view stays valid until the store next changes.
    using Visitor = std::function<void(const ItemText* first, const ItemText* last)>;
    void visit(int first, int last, const Visitor& visit) const;

    Snapshot snapshot() const;
    // Puts back the items and flags of a snapshot; shares its runs until they change.
    void restore(const Snapshot& snapshot);

    // Advances with every change of the items or their flags, so that a count seen earlier
    // proves the store unchanged since then without reading a run.
    quint64 changes() const { return m_changes; }
    // The row of the item added when the one change since the count since was a single add
    // that went into a run already there (what Snapshot::addedRowSince would find); nothing
    // otherwise.
    std::optional<int> addedRowSince(quint64 since) const;

private:
    struct Place {
        std::size_t run;
        int offset;
    };
    Place locate(int row) const;
    void forgetLastRead(); // on every change of the runs
    // The run, copied first when a snapshot holds it too.
    Run& writable(std::size_t run);
    // The last run, or a new one after it where it is full.
    Run& lastWithRoom();
    int insertAt(std::size_t run, int offset, ItemText text);
    int placeSorted(ItemText text);
    int appendOne(ItemText text);
    int noteAdded(int row, std::size_t runsBefore);

    std::vector<std::shared_ptr<const Run>> m_runs; // never an empty one
    int m_count = 0;
    quint64 m_changes = 0;
    // The row of the last single add, and the count that add made; -1 when it made a run.
    int m_addedRow = -1;
    quint64 m_addedChange = 0;
    // Where the last read found its row: the run and the row of its first item.
    mutable std::size_t m_lastRun = 0;
    mutable int m_lastFirst = 0;
    // The row of the first item of each run, while no change has moved them.
    mutable std::vector<int> m_firsts;
    mutable bool m_firstsKnown = false;
};

} // namespace quorvane
