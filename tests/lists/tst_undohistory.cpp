#include "memorylistbox.h"
#include "undohistory.h"

#include <QTest>

namespace quorvane::test {

class tst_UndoHistory : public QObject {
    Q_OBJECT
private slots:
    // The last 100 steps stay whatever they cost; older ones only within the budget, and never
    // more than 1,000.
    void keepsTheLastStepsWithinItsBudget_data() {
        QTest::addColumn<std::size_t>("budget");
        QTest::addColumn<int>("actions");
        QTest::addColumn<int>("kept");
        QTest::newRow("no budget keeps the last 100") << std::size_t{0} << 150 << 100;
        QTest::newRow("fewer than 100 all kept") << std::size_t{0} << 60 << 60;
        QTest::newRow("ample budget keeps all") << UndoHistory::DefaultBudget << 300 << 300;
        QTest::newRow("ample budget keeps 1,000 at most")
            << UndoHistory::DefaultBudget << 1100 << 1000;
    }
    void keepsTheLastStepsWithinItsBudget() {
        QFETCH(std::size_t, budget);
        QFETCH(int, actions);
        QFETCH(int, kept);
        MemoryListBox list("List2");
        UndoHistory history({&list}, budget);
        for (int k = 0; k < actions; ++k) {
            history.begin();
            list.AddItem(QString("item %1").arg(k));
            list.Clear();
            list.AddItem(QString("only %1").arg(k));
            QVERIFY(history.end());
        }
        QCOMPARE(history.undoCount(), kept);
        while (history.undo() != nullptr) {
        }
        QCOMPARE(list.items(), actions == kept
                                   ? QStringList{}
                                   : QStringList{QString("only %1").arg(actions - kept - 1)});
        QCOMPARE(history.redoCount(), kept);
    }

    // A step counts the texts its action removed, by the runs of the store it no longer
    // shares with the list; dropped redo steps give theirs back.
    void countsTheTextsItsStepsRemoved() {
        MemoryListBox list("List2");
        for (int k = 0; k < 5000; ++k)
            list.AddItem(QString("a text of some length %1").arg(k));
        const std::size_t texts = list.snapshot().items.bytes();
        UndoHistory history({&list});
        history.begin();
        list.Clear();
        QVERIFY(history.end());
        QCOMPARE(history.bytes(), texts);
        history.begin();
        list.AddItem("new");
        QVERIFY(history.end());
        QVERIFY(history.bytes() < texts + 2048);
        QVERIFY(history.undo() != nullptr);
        QVERIFY(history.undo() != nullptr);
        QCOMPARE(list.ListCount(), 5000);
        history.begin();
        list.RemoveItem(0);
        QVERIFY(history.end());
        QCOMPARE(history.redoCount(), 0);
        // The one run the removal copied, of five.
        QVERIFY(history.bytes() > 0);
        QVERIFY(history.bytes() < texts / 4);
    }

    // An add is kept as its item alone (one that splits a full run as the run it split); undo
    // and redo still give back each state exactly (items, flags, current item, extent), also
    // among items equal but for letter case and with the current item moved between steps.
    void addsGiveBackEveryState_data() {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("adds");
        QTest::addColumn<bool>("splits");
        QTest::addColumn<QString>("stem");
        QTest::newRow("sorted among equals")
            << true << 3 << QStringList{"b", "B", "b", "a", "C"} << false << "m";
        QTest::newRow("sorted, full run splits")
            << true << 1024 << QStringList{"m", "M", "a", "z"} << true << "m";
        QTest::newRow("sorted after the split")
            << true << 1100 << QStringList{"m", "M", "a", "z"} << false << "m";
        QTest::newRow("appended") << false << 1500 << QStringList{"x", "x", "X"} << false << "m";
        QTest::newRow("wide texts")
            << true << 700 << QStringList{"日", "b", "日本", "é"} << false << "日";
    }
    void addsGiveBackEveryState() {
        QFETCH(bool, sorted);
        QFETCH(int, start);
        QFETCH(QStringList, adds);
        QFETCH(bool, splits);
        QFETCH(QString, stem);
        MemoryListBox list("list1", {.sorted = sorted});
        for (int k = 0; k < start; ++k)
            list.AddItem(k % 2 ? QString("b") : stem + QString::number(k));
        list.setListIndex(1);
        list.SetHorizontalExtent(40);
        UndoHistory history({&list});
        std::vector<ListSnapshot> before;
        std::vector<ListSnapshot> after;
        for (int k = 0; k < adds.size(); ++k) {
            if (k % 2)
                list.setListIndex(static_cast<ListBox::Index>(k)); // a click, no step
            before.push_back(list.snapshot());
            history.begin();
            list.AddItem(adds[k]);
            if (k == 2)
                list.SetHorizontalExtent(90);
            QVERIFY(history.end());
            after.push_back(list.snapshot());
        }
        QVERIFY(history.bytes() < (splits ? list.snapshot().items.bytes() : 1024));
        for (auto k = adds.size(); k-- > 0;) {
            QVERIFY(history.undo() != nullptr);
            QVERIFY2(list.snapshot().sameStateAs(before[k]), qPrintable(QString::number(k)));
        }
        for (std::size_t k = 0; k < after.size(); ++k) {
            QVERIFY(history.redo() != nullptr);
            QVERIFY2(list.snapshot().sameStateAs(after[k]), qPrintable(QString::number(k)));
        }
    }

    // One item more that AddItem would not have put there (a load that rebuilt the list with
    // one item in between) is given back whole, not as an add.
    void oneItemPutInBetweenIsNoAdd_data() {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QStringList>("rebuilt");
        QTest::newRow("unsorted, in the middle")
            << false << QStringList{"a", "c", "d"} << QStringList{"a", "b", "c", "d"};
        QTest::newRow("unsorted, at the front")
            << false << QStringList{"b", "c"} << QStringList{"a", "b", "c"};
        QTest::newRow("sorted, before its equals")
            << true << QStringList{"a", "b", "c"} << QStringList{"a", "B", "b", "c"};
    }
    void oneItemPutInBetweenIsNoAdd() {
        QFETCH(bool, sorted);
        QFETCH(QStringList, start);
        QFETCH(QStringList, rebuilt);
        MemoryListBox list("List4", {.sorted = sorted});
        for (const QString& text : start)
            list.AddItem(text);
        MemoryListBox source("source", {});
        for (const QString& text : rebuilt)
            source.AddItem(text);
        UndoHistory history({&list});
        const ListSnapshot before = list.snapshot();
        history.begin();
        list.restore(source.snapshot()); // as a load puts the items in their file's order
        QVERIFY(history.end());
        const ListSnapshot after = list.snapshot();
        QVERIFY(history.undo() != nullptr);
        QVERIFY(list.snapshot().sameStateAs(before));
        QVERIFY(history.redo() != nullptr);
        QVERIFY(list.snapshot().sameStateAs(after));
    }

    // Nested actions are one; undo and redo wait while one runs; an add undone by a removal
    // within the same action makes no step.
    void nestingAndNoChange() {
        MemoryListBox list("list1");
        list.AddItem("a");
        UndoHistory history({&list});
        history.begin();
        list.AddItem("b");
        history.begin();
        list.AddItem("c");
        QVERIFY(!history.end());
        QVERIFY(history.undo() == nullptr);
        QVERIFY(history.end());
        QCOMPARE(history.undoCount(), 1);
        history.begin();
        list.AddItem("d");
        list.RemoveItem(3);
        QVERIFY(!history.end());
        QVERIFY(history.undo() != nullptr);
        QCOMPARE(list.items(), QStringList{"a"});
    }

    // A list the history saw unchanged is not read again; what changed between actions (code
    // outside any action, or an undo) is what the next step starts from, in every part of the
    // state.
    void changesBetweenActionsAreTheNextStepsStart_data() {
        QTest::addColumn<QString>("between");
        QTest::newRow("items") << "items";
        QTest::newRow("current item") << "current";
        QTest::newRow("extent") << "extent";
        QTest::newRow("undo") << "undo";
    }
    void changesBetweenActionsAreTheNextStepsStart() {
        QFETCH(QString, between);
        MemoryListBox left("List3");
        MemoryListBox right("List4");
        left.AddItem("a");
        UndoHistory history({&left, &right});
        history.begin();
        right.AddItem("1");
        QVERIFY(history.end());
        if (between == "items")
            left.AddItem("b");
        else if (between == "current")
            left.setListIndex(0);
        else if (between == "extent")
            left.SetHorizontalExtent(300);
        else
            QVERIFY(history.undo() != nullptr);
        const ListSnapshot leftBefore = left.snapshot();
        const ListSnapshot rightBefore = right.snapshot();
        history.begin();
        left.AddItem("c");
        right.AddItem("2");
        QVERIFY(history.end());
        QVERIFY(history.undo() != nullptr);
        QVERIFY(left.snapshot().sameStateAs(leftBefore));
        QVERIFY(right.snapshot().sameStateAs(rightBefore));
        // A step that left a list alone does not touch it on undo.
        history.begin();
        right.AddItem("3");
        QVERIFY(history.end());
        left.AddItem("d");
        const ListSnapshot leftNow = left.snapshot();
        QVERIFY(history.undo() != nullptr);
        QVERIFY(left.snapshot().sameStateAs(leftNow));
        QVERIFY(right.snapshot().sameStateAs(rightBefore));
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_UndoHistory)
#include "tst_undohistory.moc"
