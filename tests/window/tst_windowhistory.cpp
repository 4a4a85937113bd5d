#include "formstate.h"
#include "windowfixture.h"
#include "windowhistory.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>

namespace quorvane::test {

namespace {

// Everything the history puts back, list by list: items, current item, selected rows, extent.
QStringList listsOf(WindowFixture& f) {
    QStringList out;
    for (Control* control : f.window.controls()) {
        auto* list = control->as<ListBox>();
        if (list == nullptr)
            continue;
        QStringList selected;
        for (int row = 0; row < list->ListCount(); ++row) {
            if (list->Selected(static_cast<ListBox::Index>(row)))
                selected << QString::number(row);
        }
        out << QString("%1: %2 current=%3 selected=%4 extent=%5")
                   .arg(list->Name(), itemsOf(*list).join('|'))
                   .arg(list->ListIndex())
                   .arg(selected.join(','))
                   .arg(list->HorizontalExtent());
    }
    return out;
}

QString label(WindowFixture& f, const QString& name) {
    return f.window.widget<QLabel>(name)->text();
}

// Window-wide keys go to whatever has the focus, as a user's would.
void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}
void undoKey() {
    key(Qt::Key_Z);
}
void redoKey() {
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

bool activate(WindowFixture& f) {
    if (!f.show())
        return false;
    QApplication::setActiveWindow(&f.window);
    if (!QTest::qWaitForWindowActive(&f.window))
        return false;
    // Away from Text1, whose own undo would take the keys.
    f.window.button("Command17").setFocus();
    return true;
}

int steps(WindowFixture& f) {
    return f.window.history().history().undoCount();
}

// The user's input that makes each action, on a window whose lists all have something to
// change: list1 with a duplicate and a current item, List2 and List6 with items (List6's
// first selected), a saved form state that differs from the lists, a list file named in Text2
// and by the dialog, a paired-list file for "load to both".
void prepare(WindowFixture& f) {
    f.press("Command20");
    ListBox& list1 = f.list("list1");
    list1.AddItem("05");
    list1.setListIndex(3);
    f.list("List2").AddItem("kept");
    f.list("List6").setSelected(0, true);
    f.list("List9").AddItem("after the save");
    const QString lines = f.dir.filePath("lines.lst");
    writeBytes(lines, "x\r\ny\r\n");
    writeBytes(f.dir.filePath("pairs.txt"), "p:q\r\n");
    f.window.textBox("Text2").setText(lines);
    f.window.textBox("Text5").setText("2");
    f.dialogs.script = {lines};
}

void act(WindowFixture& f, const QString& input) {
    if (input == "Enter in Text1") {
        f.edit("Text1").setFocus();
        QTest::keyClick(&f.edit("Text1"), Qt::Key_Return);
    } else if (input == "double-click in List6") {
        f.clickItem("List6", 0);
        f.doubleClickItem("List6", 0);
    } else if (input == "Delete in List6") {
        f.list("List6").widget()->setFocus();
        QTest::keyClick(f.list("List6").widget(), Qt::Key_Delete);
    } else if (input == "drop on List6") {
        QWidget* viewport = f.list("List6").widget()->viewport();
        const QPoint at = viewport->rect().center();
        QMimeData payload;
        payload.setText("1|2");
        QDragEnterEvent enter(at, Qt::CopyAction, &payload, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &payload, Qt::LeftButton, {});
        QCoreApplication::sendEvent(viewport, &dropped);
    } else if (input == "Command13") {
        f.dialogs.script = {f.dir.filePath("pairs.txt")};
        f.press(input);
    } else {
        f.press(input);
    }
}

} // namespace

class tst_WindowHistory : public QObject {
    Q_OBJECT
private slots:
    // Every input that changes lists is one step: Ctrl+Z puts back every list as it was
    // (current item, selection and extent included), Ctrl+Shift+Z and Ctrl+Y as it became,
    // and the labels that count a restored list show its count as their buttons would.
    void everyActionIsOneStep_data() {
        QTest::addColumn<QString>("input");
        for (const char* input :
             {"Command1",        "Command2",     "Command5",  "Command6",  "Enter in Text1",
              "Command7",        "Command8",     "Command10", "Command11", "Command13",
              "Command14",       "Command15",    "Command16", "Command17", "Command18",
              "Command19",       "Command21",    "Command22", "Command23", "double-click in List6",
              "Delete in List6", "drop on List6"})
            QTest::newRow(input) << QString(input);
    }
    void everyActionIsOneStep() {
        QFETCH(QString, input);
        WindowFixture f;
        QVERIFY(activate(f));
        prepare(f);
        const QStringList before = listsOf(f);
        QCOMPARE(steps(f), 0);
        act(f, input);
        const QStringList after = listsOf(f);
        QVERIFY(after != before);
        QCOMPARE(steps(f), 1);

        f.window.button("Command17").setFocus();
        const QString label1 = label(f, "Label1");
        const QString label4 = label(f, "Label4");
        undoKey();
        QCOMPARE(listsOf(f), before);
        const auto differ = [&](const char* pattern) {
            const QRegularExpression names(pattern);
            return after.filter(names) != before.filter(names);
        };
        const bool countsList1 = differ("^list1:");
        const bool countsPair = differ("^List[34]:");
        QCOMPARE(label(f, "Label1"),
                 countsList1 ? QString::number(f.list("list1").ListCount()) : label1);
        QCOMPARE(label(f, "Label4"), countsPair ? QString("list1:%1 list2:%2")
                                                      .arg(f.list("List3").ListCount())
                                                      .arg(f.list("List4").ListCount())
                                                : label4);
        for (const char* name : {"list1", "List2", "List3", "List4", "List5", "List6", "List7",
                                 "List8", "List9", "List10"})
            QCOMPARE(shownItemsOf(f.list(name)), itemsOf(f.list(name)));

        redoKey();
        QCOMPARE(listsOf(f), after);
        undoKey();
        QCOMPARE(listsOf(f), before);
        key(Qt::Key_Y);
        QCOMPARE(listsOf(f), after);
        QCOMPARE(steps(f), 1);
        // Nothing further to redo; undo and redo made no step of their own.
        redoKey();
        QCOMPARE(listsOf(f), after);
        QCOMPARE(steps(f), 1);
    }

    // Steps go back in the order they were taken, whichever panel took them.
    void stepsGoBackInOrderAcrossPanels() {
        WindowFixture f;
        QVERIFY(activate(f));
        QList<QStringList> states{listsOf(f)};
        for (const char* button : {"Command6", "Command11", "Command22", "Command18", "Command17",
                                   "Command23", "Command6"}) {
            f.press(button);
            states << listsOf(f);
        }
        QCOMPARE(steps(f), 7);
        for (int k = states.size() - 2; k >= 0; --k) {
            undoKey();
            QCOMPARE(listsOf(f), states[k]);
        }
        undoKey();
        QCOMPARE(listsOf(f), states.first());
        for (int k = 1; k < states.size(); ++k) {
            redoKey();
            QCOMPARE(listsOf(f), states[k]);
        }
    }

    void newActionDropsTheRedoSteps() {
        WindowFixture f;
        QVERIFY(activate(f));
        f.press("Command22");
        f.press("Command23");
        const QStringList afterAdd1 = [&] {
            undoKey();
            return listsOf(f);
        }();
        QCOMPARE(f.window.history().history().redoCount(), 1);
        f.press("Command18");
        const QStringList now = listsOf(f);
        QCOMPARE(f.window.history().history().redoCount(), 0);
        redoKey();
        key(Qt::Key_Y);
        QCOMPARE(listsOf(f), now);
        undoKey();
        QCOMPARE(listsOf(f), afterAdd1);
    }

    // An action that changed nothing, or only which item is current or selected, makes no
    // step: Ctrl+Z afterwards undoes the step before it, and leaves the other lists' current
    // items and selections as that action made them.
    void nothingChangedMakesNoStep_data() {
        QTest::addColumn<QString>("input");
        for (const char* input :
             {"Command1 on the empty list1", "Command2 without a current item", "Command3",
              "Command4 cancelled", "Command9", "Command12 cancelled", "Command13 cancelled",
              "Command20", "Command21 without a saved state", "click in List3",
              "Ctrl click in List5", "typing into Text1"})
            QTest::newRow(input) << QString(input);
    }
    void nothingChangedMakesNoStep() {
        QFETCH(QString, input);
        WindowFixture f;
        QVERIFY(activate(f));
        const QStringList start = listsOf(f);
        f.press("Command1");
        QCOMPARE(steps(f), 1);
        const QString button = input.section(' ', 0, 0);
        if (input == "click in List3") {
            f.clickItem("List3", 1);
            QCOMPARE(f.list("List4").ListIndex(), 1);
        } else if (input == "Ctrl click in List5") {
            f.clickItem("List5", 2, Qt::ControlModifier);
            QVERIFY(f.list("List5").Selected(2));
        } else if (input == "typing into Text1") {
            QTest::keyClicks(&f.edit("Text1"), "typed");
        } else {
            f.window.textBox("Text2").setText(f.dir.filePath("saved.lst"));
            f.press(button);
        }
        QCOMPARE(steps(f), 1);
        QStringList expected = listsOf(f);
        const QRegularExpression list1("^list1:.*");
        expected[expected.indexOf(list1)] = start.filter(list1).first();
        f.window.button("Command17").setFocus();
        undoKey();
        QCOMPARE(listsOf(f), expected);
        QCOMPARE(steps(f), 0);
    }

    // "Clear" pressed while a typed-path load yields belongs to the load's action: one step,
    // which puts back List2 as it was before the load. Undo waits while an action runs.
    void loadStoppedByClearIsOneStep() {
        WindowFixture f;
        QVERIFY(activate(f));
        f.list("List2").AddItem("before");
        const QStringList start = listsOf(f);
        const QString path = f.dir.filePath("long.lst");
        writeBytes(path, "a\r\nb\r\nc\r\nd\r\n");
        f.window.textBox("Text2").setText(path);
        bool undoneMeanwhile = true;
        f.yield.script = {{}, [&] {
                              f.press("Command8");
                              undoneMeanwhile = f.window.history().undo();
                          }};
        f.press("Command10");
        QVERIFY(!undoneMeanwhile);
        QCOMPARE(itemsOf(f.list("List2")), (QStringList{"b", "c", "d"}));
        QCOMPARE(steps(f), 1);
        undoKey();
        QCOMPARE(listsOf(f), start);
        redoKey();
        QCOMPARE(itemsOf(f.list("List2")), (QStringList{"b", "c", "d"}));
    }

    // A text box with the focus keeps Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y for its own text.
    void textBoxKeepsItsOwnUndo_data() {
        QTest::addColumn<QString>("box");
        QTest::newRow("Text1") << "Text1";
        QTest::newRow("Text5") << "Text5";
    }
    void textBoxKeepsItsOwnUndo() {
        QFETCH(QString, box);
        WindowFixture f;
        QVERIFY(activate(f));
        f.press("Command22");
        const QStringList lists = listsOf(f);
        QLineEdit& edit = f.edit(box);
        edit.setFocus();
        edit.clear();
        QTest::keyClicks(&edit, "typed");
        undoKey();
        QCOMPARE(edit.text(), QString());
        redoKey();
        QCOMPARE(edit.text(), QString("typed"));
        undoKey();
        key(Qt::Key_Y);
        QCOMPARE(edit.text(), QString("typed"));
        QCOMPARE(listsOf(f), lists);
        QCOMPARE(steps(f), 1);

        f.window.button("Command22").setFocus();
        undoKey();
        QCOMPARE(itemsOf(f.list("List9")), QStringList{});
        QCOMPARE(edit.text(), QString("typed"));
    }

    // What the views show after an undo: the rows, the current item and the selection.
    void viewsShowTheRestoredState() {
        WindowFixture f;
        QVERIFY(activate(f));
        f.clickItem("List5", 0);
        f.clickItem("List5", 2, Qt::ControlModifier);
        f.clickItem("list1", 4);
        f.press("Command18");
        const int extent = f.list("List7").HorizontalExtent();
        QVERIFY(extent > 0);
        f.press("Command17");
        undoKey();
        QCOMPARE(shownItemsOf(f.list("List5")), itemsOf(f.list("List5")));
        QItemSelectionModel* selection = f.list("List5").widget()->selectionModel();
        QList<int> shownSelected;
        for (const QModelIndex& index : selection->selectedRows())
            shownSelected << index.row();
        std::sort(shownSelected.begin(), shownSelected.end());
        QCOMPARE(shownSelected, (QList<int>{0, 2}));
        QCOMPARE(f.list("list1").widget()->currentIndex().row(), 4);
        QCOMPARE(f.list("List7").HorizontalExtent(), extent);
        QVERIFY(f.list("List7").widget()->horizontalScrollBar()->maximum() > 0);
    }
};

} // namespace quorvane::test

QTEST_MAIN(quorvane::test::tst_WindowHistory)
#include "tst_windowhistory.moc"
