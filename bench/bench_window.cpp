// Whole actions of the main window, each against the cheapest way to reach the same result.

#include "benchmark.h"
#include "benchwindow.h"
#include "formstate.h"
#include "lettercase.h"
#include "listtolistpanel.h"
#include "listtools.h"
#include "listview.h"
#include "memoryform.h"
#include "qttextbox.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>

namespace quorvane::bench {
namespace {

void writeLines(const QString& path, const QStringList& lines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    for (const QString& line : lines)
        file.write(line.toLatin1() + "\r\n");
}

// n AddItem calls on a hidden list and n idle event-loop passes: what any load that yields
// after every item costs at the least.
double addsAndPasses(const QStringList& items) {
    MemoryForm form("floor");
    ListView widget;
    QtListBox list("List2", {}, &form, &widget);
    return timeMs([&] {
        for (const QString& item : items) {
            QApplication::processEvents();
            list.AddItem(item);
        }
        waitShown(list);
    });
}

Sample typedPathLoad(int n) {
    const QStringList items = randomTexts(n);
    Sample s;
    s.floor = addsAndPasses(items);
    BenchWindow w;
    const QString path = w.dir.filePath("items.lst");
    writeLines(path, items);
    w.list("List2").Clear();
    w.window.textBox("Text2").setText(path);
    w.settle();
    s.ours = w.pressTimed("Command10");
    if (w.list("List2").ListCount() != n)
        qFatal("typed-path load added %d of %d", int(w.list("List2").ListCount()), n);
    return s;
}

Sample dialogLoad(int n) {
    QStringList lines = randomTexts(n);
    for (QString& line : lines)
        line += "@MailBox.Example";
    Sample s;
    s.floor = addsAndPasses(randomTexts(n));
    BenchWindow w;
    const QString path = w.dir.filePath("mail.lst");
    writeLines(path, lines);
    w.list("List2").Clear();
    w.dialogs.script << path;
    w.settle();
    s.ours = w.pressTimed("Command7");
    if (w.list("List2").ListCount() != n || w.list("List2").List(0).contains('@'))
        qFatal("dialog load did not give the items without their suffix");
    return s;
}

// n plain AddItem calls on the emptied List6 of a shown window.
double plainAdds(BenchWindow& w, const QStringList& items) {
    QtListBox& list6 = w.list("List6");
    list6.Clear();
    w.settle();
    const double ms = timeMs([&] {
        for (const QString& item : items)
            list6.AddItem(item);
        w.settle();
    });
    list6.Clear();
    w.settle();
    return ms;
}

void fillList5(BenchWindow& w, const QStringList& items) {
    QtListBox& list5 = w.list("List5");
    list5.Clear();
    for (const QString& item : items)
        list5.AddItem(item);
    w.settle();
}

Sample search(int n) {
    const QStringList items = randomTexts(n);
    BenchWindow w;
    fillList5(w, items);
    w.window.textBox("Text5").setText(QString());
    Sample s;
    s.floor = plainAdds(w, items);
    s.ours = w.pressTimed("Command16");
    if (w.list("List6").ListCount() != n)
        qFatal("search copied %d of %d", int(w.list("List6").ListCount()), n);
    return s;
}

// The same search again: every item is in List6 already, so each test finds its text.
Sample searchAgain(int n) {
    const QStringList items = randomTexts(n);
    BenchWindow w;
    fillList5(w, items);
    w.window.textBox("Text5").setText(QString());
    Sample s;
    s.floor = plainAdds(w, items);
    w.window.button("Command16").click();
    w.settle();
    s.ours = w.pressTimed("Command16");
    if (w.list("List6").ListCount() != n)
        qFatal("the second search changed List6");
    return s;
}

Sample drop(int n) {
    const QStringList items = randomTexts(n);
    BenchWindow w;
    fillList5(w, items);
    QStringList pieces;
    for (int i = 0; i < n; ++i)
        pieces << QString::number(i);
    const QString payload = pieces.join('|');
    Sample s;
    s.floor = plainAdds(w, items);
    s.ours = timeMs([&] {
        w.window.listToListPanel().copyNamedItems(payload);
        w.settle();
    });
    if (w.list("List6").ListCount() != n)
        qFatal("drop copied %d of %d", int(w.list("List6").ListCount()), n);
    return s;
}

void fillAllLists(BenchWindow& w, int n) {
    int seed = 10;
    for (Control* control : w.window.controls()) {
        if (auto* list = control->as<ListBox>()) {
            list->Clear();
            for (const QString& item : randomTexts(n, static_cast<unsigned>(++seed)))
                list->AddItem(item);
        }
    }
    w.settle();
}

// With safeFloor the floor writes the bytes as the save does, to a temporary file that is
// flushed to disk and renamed over the old one; otherwise with one plain write.
Sample saveFormState(int n, bool safeFloor) {
    BenchWindow w;
    fillAllLists(w, n);
    const QString path = ListTools::formStatePath(w.window, w.dir.path());
    Sample s;
    s.ours = timeMs([&] { ListTools::SaveFormState(w.window, w.dir.path(), w.messages); });
    QFile saved(path);
    if (!saved.open(QIODevice::ReadOnly))
        qFatal("no form-state file");
    const QByteArray bytes = saved.readAll();
    saved.close();
    s.floor = timeMs([&] {
        if (safeFloor) {
            QSaveFile file(w.dir.filePath("floor.set"));
            if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
                file.commit();
        } else {
            QFile file(w.dir.filePath("floor.set"));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(bytes);
        }
    });
    return s;
}

Sample loadFormState(int n) {
    BenchWindow w;
    fillAllLists(w, n);
    ListTools::SaveFormState(w.window, w.dir.path(), w.messages);
    QList<QStringList> contents;
    for (Control* control : w.window.controls()) {
        if (auto* list = control->as<ListBox>())
            contents << static_cast<QtListBox*>(list)->items();
    }
    ListTools::ClearAllLists(w.window);
    w.settle();
    Sample s;
    s.ours = timeMs([&] {
        ListTools::LoadFormState(w.window, w.dir.path(), w.messages);
        w.settle();
    });
    if (w.list("List9").ListCount() != n)
        qFatal("form-state load gave %d of %d", int(w.list("List9").ListCount()), n);
    ListTools::ClearAllLists(w.window);
    w.settle();
    const QString path = ListTools::formStatePath(w.window, w.dir.path());
    s.floor = timeMs([&] {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            (void)file.readAll();
        int k = 0;
        for (Control* control : w.window.controls()) {
            if (auto* list = control->as<ListBox>()) {
                for (const QString& item : std::as_const(contents[k]))
                    list->AddItem(item);
                ++k;
            }
        }
        w.settle();
    });
    return s;
}

Sample sortedAdds(int n) {
    const QStringList texts = randomTexts(n);
    Sample s;
    {
        QListWidget floor;
        floor.setUniformItemSizes(true);
        floor.show();
        QApplication::processEvents();
        s.floor = timeMs([&] {
            QStringList sorted = texts;
            std::sort(sorted.begin(), sorted.end(), sortsBefore);
            floor.addItems(sorted);
            QApplication::processEvents();
        });
    }
    BenchWindow w;
    QtListBox& list1 = w.list("list1");
    list1.Clear();
    w.settle();
    s.ours = timeMs([&] {
        for (const QString& text : texts)
            list1.AddItem(text);
        w.settle();
    });
    return s;
}

Sample killDuplicates(int n) {
    QStringList texts = randomTexts(n / 2 + n % 2);
    for (int i = 0; texts.size() < n; ++i)
        texts << texts.at(i);
    Sample s;
    {
        QStringList sorted = texts;
        std::sort(sorted.begin(), sorted.end(), sortsBefore);
        QListWidget floor;
        floor.setUniformItemSizes(true);
        floor.addItems(sorted);
        floor.show();
        QApplication::processEvents();
        s.floor = timeMs([&] {
            QStringList kept;
            QSet<QString> seen;
            for (const QString& text : std::as_const(sorted)) {
                if (!seen.contains(text)) {
                    seen.insert(text);
                    kept << text;
                }
            }
            floor.clear();
            floor.addItems(kept);
            QApplication::processEvents();
        });
    }
    BenchWindow w;
    QtListBox& list1 = w.list("list1");
    list1.Clear();
    for (const QString& text : texts)
        list1.AddItem(text);
    w.settle();
    s.ours = w.pressTimed("Command5");
    if (list1.ListCount() != n / 2 + n % 2)
        qFatal("Kill Duplicates left %d items", int(list1.ListCount()));
    return s;
}

const Registrar r2({"load with custom path into the visible List2", "n adds and n event passes",
                    3.0, false, typedPathLoad});
const Registrar r3({"load w/ com. dialog with the mail suffix on every line",
                    "n adds and n event passes", 3.0, false, dialogLoad});
const Registrar r4({"AddItem of random texts into the sorted list1", "std::sort and one addItems",
                    5.0, false, sortedAdds});
const Registrar r5({"Kill Duplicates (doubles) on list1 with half repeats",
                    "dedupe a vector and one addItems", 5.0, false, killDuplicates});
const Registrar r6({"search with an empty text into an empty List6", "n AddItem on List6", 5.0,
                    false, search});
const Registrar r6again({"the same search again with every item already in List6",
                         "n AddItem on List6", 5.0, false, searchAgain});
const Registrar r7({"drop of a payload naming all List5 items", "n AddItem on List6", 5.0, false,
                    drop});
const Registrar r8({"SaveFormState with all ten lists full", "write the bytes in one call", 5.0,
                    false, [](int n) {
                        return saveFormState(n, false);
                    }});
const Registrar r8safe({"(diagnostic) SaveFormState against a safe write of the bytes",
                        "the bytes through QSaveFile in one call", 5.0, false, [](int n) {
                            return saveFormState(n, true);
                        }});
const Registrar r9({"LoadFormState of that file", "read the bytes and n adds a list", 5.0, false,
                    loadFormState});

} // namespace
} // namespace quorvane::bench
