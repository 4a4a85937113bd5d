#include "listboxcases.h"
#include "listview.h"
#include "qtlistbox.h"
#include "windowfixture.h"

#include <memory>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalSpy>
#include <vector>

namespace quorvane::test {

// The model's tables through the Qt binding, checking after each case that the view shows
// exactly what the model holds; then what only a view can do.
class tst_QtListBox : public ListBoxCases {
    Q_OBJECT
protected:
    ListBox& make(MemoryForm& form, const QString& name, ListBox::Settings settings) override {
        auto widget = std::make_unique<ListView>();
        auto list = std::make_unique<QtListBox>(name, settings, &form, widget.get());
        QtListBox& ref = *list;
        form.addExisting(ref);
        m_lists.push_back(std::move(list));
        m_widgets.push_back(std::move(widget));
        return ref;
    }

    void verifyShown(ListBox& list) override {
        auto& bound = static_cast<QtListBox&>(list);
        QVERIFY(waitShown(bound));
        ListView* widget = bound.widget();
        const QAbstractItemModel* model = widget->model();
        QCOMPARE(model->rowCount(), int(list.ListCount()));
        for (int i = 0; i < model->rowCount(); ++i)
            QCOMPARE(model->index(i, 0).data().toString(),
                     list.List(static_cast<ListBox::Index>(i)));
        QCOMPARE(widget->currentIndex().row(), int(list.ListIndex()));
        for (int i = 0; i < model->rowCount(); ++i)
            QCOMPARE(widget->selectionModel()->isSelected(model->index(i, 0)),
                     list.Selected(static_cast<ListBox::Index>(i)));
    }

private:
    struct Shown {
        MemoryForm form{"f"};
        std::unique_ptr<ListView> widget = std::make_unique<ListView>();
        std::unique_ptr<QtListBox> list;
        explicit Shown(ListBox::Settings settings = {}, const QStringList& items = {}) {
            list = std::make_unique<QtListBox>("List1", settings, &form, widget.get());
            for (const QString& item : items)
                list->AddItem(item);
            widget->resize(150, 100);
            widget->show();
            QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
            QVERIFY(waitShown(*list));
        }
        QModelIndex row(int r) const { return widget->model()->index(r, 0); }
        QList<int> selectedRows() const {
            QList<int> rows;
            for (const QModelIndex& index : widget->selectionModel()->selectedIndexes())
                rows << index.row();
            return rows;
        }
        void click(int r, Qt::KeyboardModifiers modifiers = {}) {
            QWidget* viewport = widget->viewport();
            const QPoint at = widget->visualRect(row(r)).center();
            QTest::mouseClick(viewport, Qt::LeftButton, modifiers, at);
        }
    };

    std::vector<std::unique_ptr<QtListBox>> m_lists;
    std::vector<std::unique_ptr<ListView>> m_widgets;

private slots:
    void cleanup() {
        m_lists.clear();
        m_widgets.clear();
    }

    // A row of 65,536 characters gives the view only what its width can show (the text for a
    // screen reader stays whole), and more once a wider extent lets it scroll further.
    void longItemShowsWhatFits() {
        QString text;
        for (int i = 0; i < 65536; ++i)
            text += QChar(u'a' + i % 26);
        Shown shown({}, {text, QStringLiteral("short")});
        const QAbstractItemModel* model = shown.widget->model();
        const QString shownText = model->index(0, 0).data(Qt::DisplayRole).toString();
        QVERIFY(text.startsWith(shownText));
        QVERIFY(shownText.size() >= shown.widget->viewport()->width());
        QVERIFY(shownText.size() < 4096);
        QCOMPARE(model->index(0, 0).data(Qt::AccessibleTextRole).toString(), text);
        QCOMPARE(model->index(1, 0).data(Qt::DisplayRole).toString(), QStringLiteral("short"));
        shown.list->SetHorizontalExtent(20000);
        const QString wider = model->index(0, 0).data(Qt::DisplayRole).toString();
        QVERIFY(text.startsWith(wider));
        QVERIFY(wider.size() >= 20000);
    }

    // A restored snapshot is on screen as the list holds it: rows, current item, selection.
    void restoredStateIsShown_data() {
        QTest::addColumn<bool>("isExtended");
        QTest::newRow("single selection") << false;
        QTest::newRow("extended selection") << true;
    }
    void restoredStateIsShown() {
        QFETCH(bool, isExtended);
        QStringList items;
        for (int i = 0; i < 3000; ++i)
            items << QStringLiteral("row %1").arg(i);
        Shown shown(isExtended ? extended() : ListBox::Settings{}, items);
        QtListBox& list = *shown.list;
        if (isExtended) {
            list.setSelected(5, true);
            list.setSelected(2500, true);
        }
        list.setListIndex(7);
        list.SetHorizontalExtent(400);
        const ListSnapshot state = list.snapshot();
        list.Clear();
        list.AddItem(QStringLiteral("other"));
        list.SetHorizontalExtent(0);
        QVERIFY(waitShown(list));
        list.restore(state);
        QCOMPARE(list.ListCount(), 3000);
        QCOMPARE(list.HorizontalExtent(), 400);
        QCOMPARE(shown.widget->horizontalScrollBar()->maximum() > 0, true);
        verifyShown(list);
        QCOMPARE(list.Text(), QStringLiteral("row 7"));
    }

    void userClickRaisesClickOnceForANewItem() {
        Shown shown({}, {"a", "b", "c"});
        QList<int> seen;
        QObject::connect(shown.list.get(), &ListBox::Click,
                         [&] { seen << shown.list->ListIndex(); });
        shown.click(1);
        shown.click(1);
        QCOMPARE(seen, QList<int>{1});
        QTest::keyClick(shown.widget.get(), Qt::Key_Down);
        QCOMPARE(seen, (QList<int>{1, 2}));
        QVERIFY(shown.list->Selected(2));
    }

    void removingTheCurrentItemLeavesNoneAndNoSignal() {
        Shown shown({}, {"a", "b", "c", "d"});
        shown.click(2);
        int clicks = 0;
        QObject::connect(shown.list.get(), &ListBox::Click, [&] { ++clicks; });
        QSignalSpy rowSpy(shown.widget->selectionModel(), &QItemSelectionModel::currentChanged);
        shown.list->RemoveItem(2);
        QVERIFY(waitShown(*shown.list));
        QCOMPARE(shown.widget->currentIndex().row(), -1);
        QCOMPARE(shown.selectedRows().size(), 0);
        QCOMPARE(clicks, 0);
        QCOMPARE(rowSpy.count(), 0);
        // The next click on the row that took the removed item's place is a new current item.
        shown.click(2);
        QCOMPARE(clicks, 1);
        QCOMPARE(shown.list->Text(), QString("d"));
    }

    void extendedSelectionByMouse() {
        Shown shown({false, ListBox::MultiSelectMode::Extended, 1, 0}, {"a", "b", "c", "d"});
        shown.click(0);
        shown.click(2, Qt::ShiftModifier);
        QVERIFY(shown.list->Selected(0) && shown.list->Selected(1) && shown.list->Selected(2));
        QVERIFY(!shown.list->Selected(3));
        shown.click(1, Qt::ControlModifier);
        QVERIFY(!shown.list->Selected(1));
        ListTools::RemoveSelected(*shown.list);
        QCOMPARE(itemsOf(*shown.list), (QStringList{"b", "d"}));
        verifyShown(*shown.list);
    }

    // Qt lets Ctrl take the selection off the current item of a single-selection list; the
    // model keeps it selected, and so must the widget.
    void singleSelectionStaysOnTheCurrentItem_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("Ctrl click on the current item") << "ctrl click";
        QTest::newRow("Ctrl Shift click on the current item") << "ctrl shift click";
        QTest::newRow("Ctrl Space") << "ctrl space";
        QTest::newRow("click below the items") << "click below";
    }
    void singleSelectionStaysOnTheCurrentItem() {
        QFETCH(QString, action);
        Shown shown({}, {"a", "b", "c"});
        shown.click(1);
        if (action == "ctrl click")
            shown.click(1, Qt::ControlModifier);
        else if (action == "ctrl shift click")
            shown.click(1, Qt::ControlModifier | Qt::ShiftModifier);
        else if (action == "ctrl space")
            QTest::keyClick(shown.widget.get(), Qt::Key_Space, Qt::ControlModifier);
        else
            QTest::mouseClick(shown.widget->viewport(), Qt::LeftButton, {},
                              QPoint(10, shown.widget->viewport()->height() - 2));
        QCOMPARE(shown.list->ListIndex(), 1);
        QCOMPARE(shown.selectedRows(), QList<int>{1});
        verifyShown(*shown.list);
    }

    // Pressed where there is no item and released on one: Qt selects that item without making
    // it current; a single-selection list makes it current, once.
    void pressBesideAndReleaseOnAnItem() {
        Shown shown({}, {"a", "b", "c"});
        shown.click(0);
        int clicks = 0;
        QObject::connect(shown.list.get(), &ListBox::Click, [&] { ++clicks; });
        QWidget* viewport = shown.widget->viewport();
        const QPoint below(10, viewport->height() - 2);
        QVERIFY(!shown.widget->indexAt(below).isValid());
        QTest::mousePress(viewport, Qt::LeftButton, {}, below);
        QTest::mouseRelease(viewport, Qt::LeftButton, {},
                            shown.widget->visualRect(shown.row(1)).center());
        QCOMPARE(shown.list->ListIndex(), 1);
        QCOMPARE(clicks, 1);
        QCOMPARE(shown.selectedRows(), QList<int>{1});
        verifyShown(*shown.list);
    }

    // An item may hold line breaks (a quoted field of a list file can span lines, up to the
    // file's end when its quote is never closed). It still shows on one line, and the rows keep
    // their height (Qt takes every row's from the last item), so every item can be clicked.
    void itemWithLineBreaksKeepsRowsOneLineHigh_data() {
        QTest::addColumn<int>("at");
        QTest::newRow("first item") << 0;
        QTest::newRow("last item") << 2;
    }
    void itemWithLineBreaksKeepsRowsOneLineHigh() {
        QFETCH(int, at);
        QString tall = "first";
        for (int k = 0; k < 50; ++k)
            tall += k % 2 ? "\r\nline" : "\nline\r";
        QStringList items{"a", "b", "c"};
        items[at] = tall;
        Shown plain({}, {"a", "b", "c"});
        Shown shown({}, items);
        plain.widget->doItemsLayout();
        shown.widget->doItemsLayout();
        const int rowHeight = plain.widget->visualRect(plain.row(1)).height();
        for (int row = 0; row < 3; ++row)
            QCOMPARE(shown.widget->visualRect(shown.row(row)).height(), rowHeight);
        const int other = at == 0 ? 1 : 0;
        shown.click(other);
        QCOMPARE(shown.list->ListIndex(), other);
        QCOMPARE(shown.row(at).data().toString(), tall);
        verifyShown(*shown.list);
    }

    void inputSeesCodeChangesAtOnce() {
        Shown shown({}, {"a"});
        shown.list->AddItem("b");
        shown.list->AddItem("c");
        // Not shown yet: the click itself must bring the view in line before Qt hit-tests.
        QVERIFY(!shown.list->showsLatest());
        QWidget* viewport = shown.widget->viewport();
        const QPoint first = shown.widget->visualRect(shown.row(0)).center();
        const int rowHeight = shown.widget->visualRect(shown.row(0)).height();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, first + QPoint(0, 2 * rowHeight));
        QCOMPARE(shown.list->ListIndex(), 2);
        QCOMPARE(shown.list->Text(), QString("c"));
    }

    // After a quiet spell a change waits for nothing: the next pass of the event loop shows it.
    void aChangeAfterAQuietSpellShowsInTheNextPass() {
        Shown shown({}, {"a"});
        QTest::qWait(100);
        shown.list->AddItem("b");
        QVERIFY(!shown.list->showsLatest());
        QCoreApplication::processEvents();
        QVERIFY(shown.list->showsLatest());
        QCOMPARE(shown.widget->model()->rowCount(), 2);
    }

    // Adds that come faster than frames reach the view together, so it does not lay out all
    // rows again for every add.
    void addsFasterThanFramesReachTheViewTogether() {
        Shown shown({}, {"a"});
        QSignalSpy inserts(shown.widget->model(), &QAbstractItemModel::rowsInserted);
        QElapsedTimer clock;
        clock.start();
        constexpr int adds = 2000;
        for (int i = 0; i < adds; ++i) {
            shown.list->AddItem(QString::number(i));
            QCoreApplication::processEvents();
        }
        QVERIFY(waitShown(*shown.list));
        const qint64 frames = clock.elapsed() / 16 + 2;
        // The scroll range covers every row, the last ones too.
        shown.widget->scrollToBottom();
        QTRY_VERIFY(
            shown.widget->viewport()->rect().intersects(shown.widget->visualRect(shown.row(adds))));
        QVERIFY2(inserts.count() <= frames, qPrintable(QString::number(inserts.count())));
        QCOMPARE(shown.widget->model()->rowCount(), adds + 1);
        verifyShown(*shown.list);
    }

    void sortingIgnoresTheLocale() {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        Shown shown({true, ListBox::MultiSelectMode::None, 0, 0}, {"z", "ä", "a"});
        QLocale::setDefault(before);
        QCOMPARE(itemsOf(*shown.list), (QStringList{"a", "z", "ä"}));
        verifyShown(*shown.list);
    }

    void horizontalExtentDrivesTheScrollBar() {
        Shown shown({}, {"1111", "22222"});
        QScrollBar* bar = shown.widget->horizontalScrollBar();
        QVERIFY(!bar->isVisible());
        const int visible = shown.widget->viewport()->width();
        shown.list->SetHorizontalExtent(visible + 100);
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), 100);
        shown.list->SetHorizontalExtent(visible / 2);
        QTRY_VERIFY(!bar->isVisible());
        QCOMPARE(bar->maximum(), 0);
    }
};

} // namespace quorvane::test

QTEST_MAIN(quorvane::test::tst_QtListBox)
#include "tst_qtlistbox.moc"
