#include "windowdesign.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QTreeView>

using namespace quorvane;
using namespace quorvane::test;

namespace {

using Relations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

QAccessibleInterface* node(frmmain& window, const QString& name) {
    QWidget* widget = window.widget(name);
    return widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

// The object names of the interfaces in relations of the given kind, in order.
QStringList related(const Relations& relations, QAccessible::Relation kind) {
    QStringList names;
    for (const auto& [iface, relation] : relations) {
        if (relation == kind && iface != nullptr && iface->object() != nullptr)
            names << iface->object()->objectName();
    }
    return names;
}

// Every node below root in the order a screen reader reads them, depth first; a list's
// items are its user's texts and are left out.
QList<QAccessibleInterface*> readingOrder(QAccessibleInterface* root) {
    QList<QAccessibleInterface*> nodes;
    for (int k = 0; k < root->childCount(); ++k) {
        QAccessibleInterface* child = root->child(k);
        nodes << child;
        if (child->role() != QAccessible::List)
            nodes << readingOrder(child);
    }
    return nodes;
}

QStringList names(const QList<QAccessibleInterface*>& nodes) {
    QStringList names;
    for (QAccessibleInterface* node : nodes)
        names << node->object()->objectName();
    return names;
}

} // namespace

// What a screen reader learns from the window's accessibility interfaces beyond names: the
// window's role, the ties between labels and the lists they name or count, the states of the
// lists, and names without blanks at their ends.
class tst_accessibility : public QObject {
    Q_OBJECT
private slots:
    void theWindowIsAFrameNamedByItsTitle() {
        WindowFixture f;
        QVERIFY(f.show());
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&f.window);
        QVERIFY(window != nullptr);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), f.window.windowTitle());
        // The panels are still its children, and know it as their parent.
        QAccessibleInterface* frame = node(f.window, "Frame1");
        QVERIFY(window->indexOfChild(frame) >= 0);
        QCOMPARE(frame->parent(), window);
    }

    void labelsAreTiedToTheListsTheySpeakOf_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("lists");
        for (const ControlDesign& design : WindowDesign::controls()) {
            if (design.kind == ControlDesign::Kind::Label)
                QTest::newRow(qPrintable(design.name)) << design.name << design.labelFor;
        }
    }

    void labelsAreTiedToTheListsTheySpeakOf() {
        QFETCH(QString, label);
        QFETCH(QStringList, lists);
        WindowFixture f;
        QVERIFY(f.show());
        QAccessibleInterface* labelNode = node(f.window, label);
        QVERIFY(labelNode != nullptr);
        QCOMPARE(labelNode->role(), QAccessible::StaticText);
        QCOMPARE(related(labelNode->relations(QAccessible::AllRelations), QAccessible::Labelled),
                 lists);
        // Each list names the label among those it is labelled by, and only lists ask for it.
        for (const QString& list : lists) {
            QAccessibleInterface* listNode = node(f.window, list);
            const QStringList labels =
                related(listNode->relations(QAccessible::Label), QAccessible::Label);
            QVERIFY2(labels.contains(label), qPrintable(list + ": " + labels.join(u' ')));
            QVERIFY(related(listNode->relations(QAccessible::Controlled), QAccessible::Label)
                        .isEmpty());
        }
    }

    // Every list is labelled by its frame, as every other control in a captioned frame is;
    // the lists of "function set 3" by their captions first, then by the count label.
    void everyListIsLabelledByItsFrame() {
        WindowFixture f;
        QVERIFY(f.show());
        for (const QString& name : WindowDesign::listNames()) {
            const ControlDesign* design = WindowDesign::find(name);
            const QStringList labels = related(
                node(f.window, name)->relations(QAccessible::AllRelations), QAccessible::Label);
            QVERIFY2(!labels.isEmpty() && labels.last() == design->container,
                     qPrintable(name + ": " + labels.join(u' ')));
        }
        QCOMPARE(
            related(node(f.window, "List3")->relations(QAccessible::Label), QAccessible::Label),
            (QStringList{"Label2", "Label4", "Frame4"}));
    }

    // A count label's name is its count, and follows it.
    void aCountLabelsNameFollowsItsCount() {
        WindowFixture f;
        QVERIFY(f.show());
        f.press("Command6"); // "add"
        const QString count = f.caption("Label1");
        QVERIFY(count != "lst count");
        QCOMPARE(node(f.window, "Label1")->text(QAccessible::Name), count);
    }

    void onlyTheExtendedSelectionListIsMultiSelectable() {
        WindowFixture f;
        QVERIFY(f.show());
        for (const QString& name : WindowDesign::listNames()) {
            const bool several =
                WindowDesign::find(name)->list.multiSelect != ListBox::MultiSelectMode::None;
            const QAccessible::State state = node(f.window, name)->state();
            QCOMPARE(bool(state.multiSelectable), several);
            QCOMPARE(bool(state.extSelectable), several);
            QVERIFY(state.focusable);
        }
        QCOMPARE(WindowDesign::find("List5")->list.multiSelect, ListBox::MultiSelectMode::Extended);
    }

    // The selection of the top list of "function set 4", read and made through the list's
    // table interface (Qt 6.4 has no selection interface), is the list's own.
    void theSelectionIsOfferedThroughTheTable() {
        WindowFixture f;
        QVERIFY(f.show());
        QAccessibleInterface* list5 = node(f.window, "List5");
        QAccessibleTableInterface* table = list5->tableInterface();
        QVERIFY(table != nullptr);
        QCOMPARE(table->rowCount(), 3);
        f.clickItem("List5", 0);
        f.clickItem("List5", 2, Qt::ControlModifier);
        QCOMPARE(table->selectedRows(), (QList<int>{0, 2}));
        QVERIFY(list5->child(2)->state().selected);
        QVERIFY(table->unselectRow(0));
        QVERIFY(table->selectRow(1));
        QtListBox& box = f.list("List5");
        QCOMPARE(box.Selected(0), false);
        QCOMPARE(box.Selected(1), true);
        QCOMPARE(box.Selected(2), true);
        QCOMPARE(table->selectedRowCount(), 2);
        // Its items still know it as their parent.
        QCOMPARE(list5->child(0)->parent(), list5);
    }

    // A screen reader reads the window as Tab walks it: the panels column by column, each
    // panel's controls line by line; the labels where they stand among them.
    void theWindowIsReadInScreenOrder() {
        WindowFixture f;
        QVERIFY(f.show());
        const QStringList read =
            names(readingOrder(QAccessible::queryAccessibleInterface(&f.window)));
        QStringList reachable;
        for (const QString& name : read) {
            const ControlDesign* design = WindowDesign::find(name);
            if (design != nullptr && design->tabOrder > 0)
                reachable << name;
        }
        QStringList tab;
        for (const ControlDesign* design : WindowDesign::tabOrder())
            tab << design->name;
        QCOMPARE(reachable, tab);
        // Every control of the table but its decorative boxes is read, once.
        QStringList shown;
        for (const ControlDesign& design : WindowDesign::controls()) {
            if (design.kind != ControlDesign::Kind::Box &&
                design.kind != ControlDesign::Kind::CommonDialog)
                shown << design.name;
        }
        QStringList sorted = read;
        sorted.sort();
        shown.sort();
        QCOMPARE(sorted, shown);
        // A panel's caption labels come before the lists they name, its count after them.
        const auto before = [&](const char* a, const char* b) {
            return read.indexOf(QString::fromLatin1(a)) < read.indexOf(QString::fromLatin1(b));
        };
        QVERIFY(before("Frame1", "Frame4"));
        QVERIFY(before("frame7", "Frame2")); // the left column before the middle one
        QVERIFY(before("Label1", "list1"));
        QVERIFY(before("Label2", "List3"));
        QVERIFY(before("List4", "Label4"));
    }

    // What the interfaces here rely on that Qt keeps private, checked on Qt 6.4.2: if one of
    // these fails, Qt has changed, and src/window/accessibility.cpp's list interface must be
    // looked at again (it may no longer be needed).
    void qtsOwnListInterfaceIsAsReliedOn() {
        QWidget plain;
        QGroupBox frame(QStringLiteral("frame"), &plain);
        auto* list = new QListView(&frame);
        QStringListModel model({QStringLiteral("a")});
        list->setModel(&model);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        auto* label = new QLabel(QStringLiteral("label"), &frame);
        label->setBuddy(list);
        QAccessibleInterface* qtList = QAccessible::queryAccessibleInterface(list);
        QVERIFY(qtList != nullptr);
        QVERIFY2(
            related(qtList->relations(QAccessible::AllRelations), QAccessible::Label).isEmpty(),
            "Qt's list interface now tells its labels");
        QVERIFY2(!qtList->state().multiSelectable, "Qt's list interface now tells multi-selection");

        // Ours is asked before Qt's own and is the one Qt keeps finding under the list.
        WindowFixture f;
        QVERIFY(f.show());
        QAccessibleInterface* ours = node(f.window, "List3");
        QCOMPARE(node(f.window, "List3"), ours);
        QCOMPARE(QAccessible::accessibleInterface(QAccessible::uniqueId(ours)), ours);
        QVERIFY(
            related(ours->relations(QAccessible::Label), QAccessible::Label).contains("Label2"));
    }

    // The window's dialogs keep Qt's own interfaces: a file dialog's views are what Qt says.
    void dialogsOfTheWindowAreQtsOwn() {
        WindowFixture f;
        QVERIFY(f.show());
        QWidget dialog(&f.window, Qt::Dialog);
        QTreeView details(&dialog);
        QCOMPARE(QAccessible::queryAccessibleInterface(&details)->role(), QAccessible::Tree);
        QLabel label(QStringLiteral("  caption  "), &dialog);
        QCOMPARE(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name),
                 QStringLiteral("  caption  "));
    }

    // A caption may begin with blanks for its looks; its name does not.
    void noNameBeginsOrEndsWithBlanks() {
        WindowFixture f;
        QVERIFY(f.show());
        QVERIFY(f.caption("Label5").startsWith(QString(30, u' ')));
        QCOMPARE(node(f.window, "Label5")->text(QAccessible::Name), f.caption("Label5").trimmed());
        QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(&f.window)};
        int seen = 0;
        while (!pending.isEmpty()) {
            QAccessibleInterface* next = pending.takeFirst();
            ++seen;
            const QString name = next->text(QAccessible::Name);
            QVERIFY2(name == name.trimmed(),
                     qPrintable(QLatin1Char('"') + name + QLatin1Char('"')));
            if (next->role() == QAccessible::List)
                continue; // its children are the items, the user's texts
            for (int k = 0; k < next->childCount(); ++k)
                pending << next->child(k);
        }
        QVERIFY(seen > 50);
    }
};

QTEST_MAIN(tst_accessibility)
#include "tst_accessibility.moc"
