#pragma once

// The main window frmmain without a screen, built from the window's table: its controls in
// creation order, with the settings of its lists, the start texts of its text boxes and the
// contents its lists hold once the window has loaded. Handlers are not wired; a test attaches
// the ones it needs.

#include "memoryform.h"
#include "windowdesign.h"

#include <QStringList>

namespace quorvane::test {

class MainFormFixture {
public:
    MainFormFixture() {
        using Kind = ControlDesign::Kind;
        for (const ControlDesign& design : WindowDesign::controls()) {
            if (design.kind == Kind::TextBox) {
                form.add<MemoryTextBox>(design.name, design.caption);
            } else if (design.kind == Kind::ListBox) {
                MemoryListBox& list = form.addList(design.name, design.list);
                for (const QString& item : WindowDesign::itemsAfterLoad(design))
                    list.AddItem(item);
            } else {
                form.add<PlainControl>(design.name);
            }
        }
    }
    MainFormFixture(const MainFormFixture&) = delete;
    MainFormFixture& operator=(const MainFormFixture&) = delete;

    MemoryListBox& list(const QString& name) const { return named<MemoryListBox>(name); }
    MemoryTextBox& text(const QString& name) const { return named<MemoryTextBox>(name); }

    MemoryForm form{WindowDesign::formName()};

private:
    template <class T> T& named(const QString& name) const {
        for (Control* control : form.controls()) {
            if (control->Name() == name) {
                if (auto* typed = dynamic_cast<T*>(control))
                    return *typed;
            }
        }
        qFatal("frmmain has no control %s of that kind", qPrintable(name));
    }
};

} // namespace quorvane::test
