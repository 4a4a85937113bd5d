#pragma once

// The main window frmmain without a screen, built from the window's table: its controls in
// creation order, with the settings of its lists, the start texts of its text boxes and the
// contents its lists hold once the window has loaded, and the program's own panels on them
// (WindowPanels), so a press of a button or a click in a list runs the handler the program
// runs. The services are scripted and can be changed before an action.

#include "memoryclipboard.h"
#include "memoryform.h"
#include "noyield.h"
#include "scriptedfiledialog.h"
#include "scriptedmessagebox.h"
#include "windowdesign.h"
#include "windowpanels.h"

#include <memory>
#include <QStringList>

namespace quorvane::test {

class MemoryWindow {
public:
    enum class Handlers { Panels, None };

    // Handlers::None: the controls alone, for routines that act on a window without its
    // panels. programDirectory: where the form-state file and the dialogs start.
    explicit MemoryWindow(Handlers handlers = Handlers::Panels, QString programDirectory = {})
        : services{messages, dialogs, yieldTo, clipboard, std::move(programDirectory)} {
        using Kind = ControlDesign::Kind;
        for (const ControlDesign& design : WindowDesign::controls()) {
            switch (design.kind) {
            case Kind::TextBox:
                form.add<MemoryTextBox>(design.name, design.caption);
                break;
            case Kind::ListBox: {
                MemoryListBox& list = form.addList(design.name, design.list);
                for (const QString& item : WindowDesign::itemsAfterLoad(design))
                    list.AddItem(item);
                break;
            }
            case Kind::CommandButton:
                form.add<MemoryCommandButton>(design.name);
                break;
            case Kind::Label:
                form.add<MemoryLabel>(design.name, design.caption);
                break;
            case Kind::CommonDialog:
                form.add<CommonDialog>(design.name, dialogs);
                break;
            case Kind::Frame:
            case Kind::Box:
                form.add<PlainControl>(design.name);
                break;
            }
        }
        if (handlers == Handlers::Panels)
            panels = std::make_unique<WindowPanels>(form, services);
    }
    MemoryWindow(const MemoryWindow&) = delete;
    MemoryWindow& operator=(const MemoryWindow&) = delete;

    MemoryListBox& list(const QString& name) const { return named<MemoryListBox>(name); }
    MemoryTextBox& text(const QString& name) const { return named<MemoryTextBox>(name); }
    MemoryLabel& label(const QString& name) const { return named<MemoryLabel>(name); }
    MemoryCommandButton& button(const QString& name) const {
        return named<MemoryCommandButton>(name);
    }
    // A click on the button, as the user would, and then what it handed the writer written.
    void press(const QString& name) const {
        button(name).press();
        if (panels)
            panels->writer().finish();
    }

    MemoryForm form{WindowDesign::formName()};
    ScriptedMessageBox messages;
    ScriptedFileDialog dialogs;
    NoYield noYield;
    Yield* yield = &noYield; // what DoEvents runs; replace before an action
    MemoryClipboard clipboard;

private:
    // Services hold a reference: this one passes DoEvents to whatever yield says now.
    class YieldTo final : public Yield {
    public:
        explicit YieldTo(Yield* const& target)
            : m_target(target) {}
        void DoEvents() override { m_target->DoEvents(); }

    private:
        Yield* const& m_target;
    };
    YieldTo yieldTo{yield};

public:
    Services services;
    std::unique_ptr<WindowPanels> panels; // none with Handlers::None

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
