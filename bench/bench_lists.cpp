// The list routines on a shown list.

#include "benchmark.h"
#include "listtools.h"
#include "memoryform.h"
#include "qtlistbox.h"

#include <algorithm>
#include <memory>
#include <QApplication>
#include <QListWidget>
#include <QSet>

namespace quorvane::bench {
namespace {

// The list is given the addresses of form and widget, so both must be declared before it: members
// are built in this order and destroyed in reverse.
struct ShownList {
    MemoryForm form{"bench"};
    QListWidget widget;
    QtListBox list;
    explicit ShownList(ListBox::Settings settings)
        : list("list1", settings, &form, &widget) {
        // The same size as in ShownWidget, so that both sides paint an equal area.
        widget.resize(41, 100);
        widget.show();
        QApplication::processEvents();
    }
    // Called inside the timed part, so that the work still waiting in the list and in the event
    // loop counts, as processEvents() does for the floor.
    void settle() {
        list.flush();
        QApplication::processEvents();
    }
};

struct ShownWidget {
    QListWidget widget;
    ShownWidget() {
        // Lets the view measure one item instead of every one, which keeps the floor low.
        widget.setUniformItemSizes(true);
        widget.resize(41, 100);
        widget.show();
        QApplication::processEvents();
    }
};

const ListBox::Settings sortedList{true, ListBox::MultiSelectMode::None, 0, 0};

Sample sortedAdds(int n) {
    const QStringList texts = randomTexts(n);
    Sample s;
    {
        // The block closes the floor's window before ours opens, so only one of the two is on
        // screen during a measurement.
        ShownWidget floor;
        s.floor = timeMs([&] {
            // The copy shares its data with texts until std::sort writes to it, so the real
            // copying falls inside the timed part.
            QStringList sorted = texts;
            std::sort(sorted.begin(), sorted.end(), MemoryListBox::sortsBefore);
            floor.widget.addItems(sorted);
            QApplication::processEvents();
        });
    }
    ShownList shown(sortedList);
    s.ours = timeMs([&] {
        for (const QString& text : texts)
            shown.list.AddItem(text);
        shown.settle();
    });
    return s;
}

// Half of the items repeat an earlier one.
QStringList halfRepeats(int n) {
    // Rounds up so that the originals never run out below: n = 5 makes 3 texts and appends the
    // first 2 again, n = 4 makes 2 and repeats both.
    QStringList texts = randomTexts(n / 2 + n % 2);
    for (int i = 0; texts.size() < n; ++i)
        texts << texts.at(i);
    return texts;
}

Sample killDuplicates(int n) {
    const QStringList texts = halfRepeats(n);
    Sample s;
    {
        ShownWidget floor;
        QStringList sorted = texts;
        std::sort(sorted.begin(), sorted.end(), MemoryListBox::sortsBefore);
        floor.widget.addItems(sorted);
        QApplication::processEvents();
        // The widget already holds the full list and has handled its events, so only finding the
        // repeats and refilling is timed.
        s.floor = timeMs([&] {
            QStringList kept;
            QSet<QString> seen;
            for (const QString& text : std::as_const(sorted)) {
                // Keeps the first of equal texts. The input is sorted, so kept is sorted as well
                // and needs no second sort.
                if (!seen.contains(text)) {
                    seen.insert(text);
                    kept << text;
                }
            }
            floor.widget.clear();
            floor.widget.addItems(kept);
            QApplication::processEvents();
        });
    }
    ShownList shown(sortedList);
    for (const QString& text : texts)
        shown.list.AddItem(text);
    // Finishes the work left over from the adds, which would otherwise be charged to
    // KillDuplicates.
    shown.settle();
    s.ours = timeMs([&] {
        ListTools::KillDuplicates(shown.list);
        shown.settle();
    });
    return s;
}

// What a drop or a search onto List6 asks for every item: ListContains, here of texts that the
// list holds, so each answer needs the row of a match.
Sample containsPresent(int n) {
    const QStringList texts = randomTexts(n);
    Sample s;
    // Both timed loops add to this one counter, and its use after them keeps the compiler from
    // dropping the lookups as unused.
    int found = 0;
    s.floor = timeMs([&] {
        QSet<QString> folded;
        for (const QString& text : texts)
            folded.insert(text.toCaseFolded());
        for (const QString& text : texts)
            found += folded.contains(text.toCaseFolded());
    });
    ShownList shown({});
    for (const QString& text : texts)
        shown.list.AddItem(text);
    shown.settle();
    s.ours = timeMs([&] {
        for (const QString& text : texts)
            found += ListTools::ListContains(&shown.list, text);
    });
    // Each side must find all n texts: for n = 1000 the sum is 2000, and a single miss on either
    // side ends the run.
    if (found != 2 * n)
        qFatal("ListContains missed an item");
    return s;
}

const Registrar adds({"AddItem of random texts into the sorted list1",
                      "std::sort, then one addItems", 5.0, false, sortedAdds});
const Registrar dups({"Kill Duplicates (doubles) on list1, half repeats",
                      "dedupe a vector, then one addItems", 5.0, false, killDuplicates});
const Registrar contains({"ListContains of every item of a full List6",
                          "a set of case-folded texts", 5.0, false, containsPresent});

} // namespace
} // namespace quorvane::bench
