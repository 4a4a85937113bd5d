// Files to and from the desktop: list files dropped from a file manager onto the lists that
// load files, items dragged out to other programs, and files named on the command line.

#include "listitemmodel.h"
#include "windowfixture.h"
#include "windowhistory.h"

#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

using namespace quorvane;
using namespace quorvane::test;

namespace {

const QStringList list2Start{"test", "test2", "test3"};

// Sends the drag events a drop from another program brings: enter, then the drop; answers
// whether both were accepted as a copy. The load runs after the drop, in the event loop.
bool dropOn(QtListBox& list, const QMimeData& data,
            Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) {
    QWidget* viewport = list.widget()->viewport();
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, actions, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(viewport, &drop);
    QCoreApplication::processEvents();
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

std::unique_ptr<QMimeData> filesData(const QStringList& paths) {
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// Files in the fixture's folder by kind: "a"/"b" list files, "dir" a folder, "missing" no
// file, "long" a file with an item too long for a list, "pairs" a paired-list file.
QString makeFile(const QTemporaryDir& dir, const QString& kind) {
    const QString path = dir.filePath(kind + ".lst");
    if (kind == "a")
        writeBytes(path, "alpha\r\nbeta,gamma\r\n");
    else if (kind == "b")
        writeBytes(path, "bravo\r\n");
    else if (kind == "dir")
        QDir().mkpath(path);
    else if (kind == "long")
        writeBytes(path, "short\r\n" + QByteArray(70000, 'x') + "\r\nafter\r\n");
    else if (kind == "pairs")
        writeBytes(path, "left1:right1\r\nleft2=right2\r\n");
    return path;
}

QStringList makeFiles(const QTemporaryDir& dir, const QStringList& kinds) {
    QStringList paths;
    for (const QString& kind : kinds)
        paths << makeFile(dir, kind);
    return paths;
}

} // namespace

class tst_filedrops : public QObject {
    Q_OBJECT
private slots:
    // Files dropped on List2 load as "load with custom path" loads their paths, in the order
    // dropped, with the same messages, as one step that one undo takes back.
    void dropOnList2_data() {
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("added");
        QTest::newRow("one file") << QStringList{"a"} << QStringList{"alpha", "beta", "gamma"};
        QTest::newRow("two files in the order dropped")
            << QStringList{"b", "a"} << QStringList{"bravo", "alpha", "beta", "gamma"};
        QTest::newRow("a folder") << QStringList{"dir"} << QStringList{};
        QTest::newRow("a file that is gone") << QStringList{"missing", "b"} << QStringList{"bravo"};
        QTest::newRow("an item too long") << QStringList{"long"} << QStringList{"short", "after"};
    }
    void dropOnList2() {
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, added);
        // What typing each path and pressing "load with custom path" does.
        WindowFixture typed;
        QVERIFY(typed.show());
        const QStringList typedPaths = makeFiles(typed.dir, kinds);
        for (const QString& path : typedPaths) {
            typed.edit("Text2").setText(path);
            typed.press("Command10");
        }

        WindowFixture f;
        QVERIFY(f.show());
        const QStringList paths = makeFiles(f.dir, kinds);
        const int stepsBefore = f.window.history().history().undoCount();
        QVERIFY(dropOn(f.list("List2"), *filesData(paths)));
        QCOMPARE(itemsOf(f.list("List2")), list2Start + added);
        QCOMPARE(itemsOf(f.list("List2")), itemsOf(typed.list("List2")));
        QCOMPARE(f.messages.texts().size(), typed.messages.texts().size());
        for (qsizetype i = 0; i < f.messages.texts().size(); ++i)
            QCOMPARE(f.messages.texts()[i],
                     QString(typed.messages.texts()[i]).replace(typed.dir.path(), f.dir.path()));
        QCOMPARE(shownItemsOf(f.list("List2")), itemsOf(f.list("List2")));
        if (added.isEmpty())
            return;
        QCOMPARE(f.window.history().history().undoCount(), stepsBefore + 1);
        QVERIFY(f.window.history().undo());
        QCOMPARE(itemsOf(f.list("List2")), list2Start);
    }

    // Files dropped on either list of function set 3 load as "load to both" loads its file,
    // status included, as one step.
    void dropOnFunctionSet3_data() {
        QTest::addColumn<QString>("list");
        QTest::newRow("List3") << "List3";
        QTest::newRow("List4") << "List4";
    }
    void dropOnFunctionSet3() {
        QFETCH(QString, list);
        WindowFixture f;
        QVERIFY(f.show());
        const QStringList paths = makeFiles(f.dir, {"pairs", "missing", "pairs"});
        QVERIFY(dropOn(f.list(list), *filesData(paths)));
        QCOMPARE(itemsOf(f.list("List3")),
                 (QStringList{"zr", "zr2", "left1", "left2", "left1", "left2"}));
        QCOMPARE(itemsOf(f.list("List4")),
                 (QStringList{"pw", "pw2", "right1", "right2", "right1", "right2"}));
        QCOMPARE(f.caption("Label4"), QString("list1:6 list2:6"));
        QVERIFY(f.messages.asked.isEmpty());
        QVERIFY(f.window.history().undo());
        QCOMPARE(itemsOf(f.list("List3")), (QStringList{"zr", "zr2"}));
        QCOMPARE(itemsOf(f.list("List4")), (QStringList{"pw", "pw2"}));
        QCOMPARE(f.caption("Label4"), QString("list1:2 list2:2"));
    }

    // Only lists that load files take files, only local ones, and only as a copy; text and
    // the program's own drags go where they went before.
    void drags_that_are_refused_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("what");
        QTest::newRow("files on list1") << "list1"
                                        << "file";
        QTest::newRow("files on List6") << "List6"
                                        << "file";
        QTest::newRow("files on List10") << "List10"
                                         << "file";
        QTest::newRow("a web address on List2") << "List2"
                                                << "web";
        QTest::newRow("text on List2") << "List2"
                                       << "text";
        QTest::newRow("files to move only, on List2") << "List2"
                                                      << "move";
    }
    void drags_that_are_refused() {
        QFETCH(QString, list);
        QFETCH(QString, what);
        WindowFixture f;
        QVERIFY(f.show());
        const QString path = makeFile(f.dir, "a");
        QMimeData data;
        if (what == "web")
            data.setUrls({QUrl("https://example.org/a.lst")});
        else if (what == "text")
            data.setText(path);
        else
            data.setUrls({QUrl::fromLocalFile(path)});
        const QStringList before = itemsOf(f.list(list));
        QVERIFY(!dropOn(f.list(list), data, what == "move" ? Qt::MoveAction : Qt::CopyAction));
        QCoreApplication::processEvents();
        QCOMPARE(itemsOf(f.list(list)), before);
        QCOMPARE(itemsOf(f.list("List2")), list2Start);
    }

    // A drag from List5 carries the selected items as plain text, one a line, for other
    // programs, and the indices in the program's own format; List6 takes the latter.
    void dragToOtherPrograms() {
        WindowFixture f;
        QVERIFY(f.show());
        fill(f.list("List5"), {"one", "two, with a comma", "three"});
        f.clickItem("List5", 2);
        f.clickItem("List5", 0, Qt::ControlModifier);
        const std::unique_ptr<QMimeData> dragged(f.window.listWidget("List5").dragData());
        QCOMPARE(dragged->text(), QString("one\nthree"));
        QCOMPARE(dragged->data(ListItemModel::DragTextFormat), QByteArray("0|2"));

        // The lists' own drag, dropped on List6: by the indices, not by the text.
        dragged->setText("two, with a comma");
        QVERIFY(dropOn(f.list("List6"), *dragged));
        QCOMPARE(itemsOf(f.list("List6")), (QStringList{"drag n droped", "one", "three"}));

        f.clickItem("List5", 1);
        const std::unique_ptr<QMimeData> one(f.window.listWidget("List5").dragData());
        QCOMPARE(one->text(), QString("two, with a comma"));
        QCOMPARE(one->data(ListItemModel::DragTextFormat), QByteArray("1"));
    }

    // A drag's texts are made only when they are read. Dropped on List6 before anything was
    // read, the program's own format copies the selected items as one step that one undo takes
    // back; read after List5 has changed, the plain text (as bytes, UTF-8) still holds every
    // item selected when the drag started, the first an empty one.
    void dragTextsMadeWhenRead() {
        WindowFixture f;
        QVERIFY(f.show());
        fill(f.list("List5"), {"one", "", "zwei \u2013 two", "three"});
        f.clickItem("List5", 1);
        f.clickItem("List5", 2, Qt::ControlModifier);
        f.clickItem("List5", 3, Qt::ControlModifier);
        const std::unique_ptr<QMimeData> dragged(f.window.listWidget("List5").dragData());
        QCOMPARE(dragged->formats(),
                 (QStringList{"text/plain", QLatin1String(ListItemModel::DragTextFormat)}));
        QVERIFY(dragged->hasText());

        const QStringList list6 = itemsOf(f.list("List6"));
        QVERIFY(dropOn(f.list("List6"), *dragged));
        QCOMPARE(itemsOf(f.list("List6")), list6 + QStringList({"", "zwei \u2013 two", "three"}));
        QVERIFY(f.window.history().undo());
        QCOMPARE(itemsOf(f.list("List6")), list6);

        f.clickItem("List5", 0);
        f.list("List5").RemoveItem(1);
        f.list("List5").AddItem("four");
        const QString text = QString::fromUtf8("\nzwei \u2013 two\nthree");
        QCOMPARE(dragged->text(), text);
        QCOMPARE(dragged->data("text/plain"), text.toUtf8());
        QCOMPARE(dragged->data(ListItemModel::DragTextFormat), QByteArray("1|2|3"));
        QCOMPARE(itemsOf(f.list("List5")),
                 (QStringList{"one", "zwei \u2013 two", "three", "four"}));
    }

    // Files named on the command line load into List2 once the event loop runs and no box is
    // open, as one drop of them does.
    void filesFromTheCommandLine() {
        WindowFixture f;
        QVERIFY(f.show());
        const QStringList paths = makeFiles(f.dir, {"b", "missing", "a"});
        QDialog box(&f.window);
        box.setModal(true);
        box.show();
        f.window.loadFilesWhenStarted(paths);
        QTest::qWait(120);
        QCOMPARE(itemsOf(f.list("List2")), list2Start);
        box.close();
        const QStringList loaded = list2Start + QStringList{"bravo", "alpha", "beta", "gamma"};
        QTRY_COMPARE(itemsOf(f.list("List2")), loaded);
        QVERIFY(f.window.history().undo());
        QCOMPARE(itemsOf(f.list("List2")), list2Start);
    }
};

QTEST_MAIN(tst_filedrops)
#include "tst_filedrops.moc"
