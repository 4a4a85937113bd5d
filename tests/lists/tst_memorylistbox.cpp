#include "listboxcases.h"

namespace quorvane::test {

class tst_MemoryListBox : public ListBoxCases {
    Q_OBJECT
protected:
    ListBox& make(MemoryForm& form, const QString& name, ListBox::Settings settings) override {
        return form.addList(name, settings);
    }

private slots:
    // The combo box of the tests and tools keeps to a list box's limit, so that a window
    // built of them refuses what the real one would.
    void comboBoxRefusesAnAddPastTheLimit() {
        MemoryComboBox combo(QStringLiteral("Combo1"));
        for (int i = 0; i < ListBox::MaxCount; ++i)
            combo.AddItem(QString::number(i));
        try {
            combo.AddItem(QStringLiteral("one more"));
            QFAIL("no failure");
        } catch (const Failure& failure) {
            QCOMPARE(failure.number(), int(Failure::ListFull));
            QCOMPARE(failure.description(), QStringLiteral("The list is full (32767 items)"));
        }
        QCOMPARE(combo.ListCount(), ListBox::MaxCount);
        QCOMPARE(combo.List(ListBox::MaxCount - 1), QString::number(ListBox::MaxCount - 1));
        combo.Clear();
        combo.AddItem(QStringLiteral("again"));
        QCOMPARE(combo.ListCount(), 1);
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_MemoryListBox)
#include "tst_memorylistbox.moc"
