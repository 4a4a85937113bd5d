#include "listboxcases.h"
#include "qtlistbox.h"

#include <memory>
#include <QListWidget>
#include <vector>

namespace quorvane::test {

// The model's rules through the Qt binding, with the widget checked against the model after
// every case.
class tst_QtListBox : public ListBoxCases {
    Q_OBJECT
protected:
    ListBox& make(MemoryForm& form, const QString& name, ListBox::Settings settings) override {
        // The form owns the binding, and the widget outlives both.
        m_widgets.push_back(std::make_unique<QListWidget>());
        return form.add<QtListBox>(name, settings, &form, m_widgets.back().get());
    }

    void verifyShown(ListBox& list) override {
        auto& box = static_cast<QtListBox&>(list);
        box.flush();
        QListWidget* widget = box.widget();
        QCOMPARE(widget->count(), int(box.ListCount()));
        for (int row = 0; row < widget->count(); ++row) {
            QCOMPARE(widget->item(row)->text(), box.List(static_cast<ListBox::Index>(row)));
            QCOMPARE(widget->item(row)->isSelected(),
                     box.Selected(static_cast<ListBox::Index>(row)));
        }
        if (box.MultiSelect() == ListBox::MultiSelectMode::None)
            QCOMPARE(widget->currentRow(), int(box.ListIndex()));
    }

private slots:
    void cleanup() { m_widgets.clear(); }

    // What the user does in the widget reaches the model.
    void userChoiceRaisesClick() {
        MemoryForm form("f");
        ListBox& list = make(form, "List8", {});
        for (const char* item : {"0", "1", "2"})
            list.AddItem(item);
        auto& box = static_cast<QtListBox&>(list);
        box.flush();
        QList<int> seen;
        list.setClickHandler([&] { seen << list.ListIndex(); });
        box.widget()->setCurrentRow(2);
        box.widget()->setCurrentRow(0);
        QCOMPARE(seen, (QList<int>{2, 0}));
        QVERIFY(list.Selected(0));
        QVERIFY(!list.Selected(2));
    }

private:
    std::vector<std::unique_ptr<QListWidget>> m_widgets;
};

} // namespace quorvane::test

QTEST_MAIN(quorvane::test::tst_QtListBox)
#include "tst_qtlistbox.moc"
