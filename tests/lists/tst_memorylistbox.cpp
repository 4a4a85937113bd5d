#include "listboxcases.h"

namespace quorvane::test {

class tst_MemoryListBox : public ListBoxCases {
    Q_OBJECT
protected:
    ListBox& make(MemoryForm& form, const QString& name, ListBox::Settings settings) override {
        return form.addList(name, settings);
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_MemoryListBox)
#include "tst_memorylistbox.moc"
