#pragma once

// A panel is one frame group of the window and the handlers of its controls. It finds the
// controls it uses by name in the window it is given, once, in its constructor (a name the
// window lacks, or a control of another kind, fails there, in every build); the same
// constructor connects each control's events to the handlers, named after their control and
// event (Command6_Click, Text1_KeyPress), and says which button Enter in a text box presses.
// Panels need no screen: the window they are given may be the Qt window or one in memory.

#include "backgroundwriter.h"
#include "commondialog.h"
#include "control.h"
#include "form.h"
#include "services.h"
#include "useractions.h"

#include <QMetaMethod>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvane {

// A control a panel asks for that the window does not have.
class MissingControl : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// What every panel is made from: the window (its controls by name), the services, the
// path through which every event reaches a handler, and the thread the saves write on.
struct PanelSetup {
    const Form& window;
    const Services& services;
    UserActions& actions;
    BackgroundWriter& writer;
};

class ListBox;

class Panel : public QObject {
    Q_OBJECT
public:
    // An undo or redo put these lists back as they were: what the panel shows of them (a count)
    // is brought up to date as its own buttons do.
    virtual void listsRestored(const std::vector<ListBox*>& lists) { Q_UNUSED(lists); }

protected:
    explicit Panel(const PanelSetup& setup)
        : m_setup(setup) {}

    const Form& window() const { return m_setup.window; }
    const Services& services() const { return m_setup.services; }
    BackgroundWriter& writer() const { return m_setup.writer; }

    // The window's first control of that name; throws MissingControl unless it is a T.
    template <class T> T& named(const QString& name) const {
        for (Control* control : m_setup.window.controls()) {
            if (control->Name() != name)
                continue;
            if (auto* typed = dynamic_cast<T*>(control))
                return *typed;
            break;
        }
        throw MissingControl(m_setup.window.Name().toStdString() + " has no " +
                             T::staticMetaObject.className() + " named " + name.toStdString());
    }

    // Runs handler on this panel whenever control raises event, inside the window's
    // UserActions; the handler takes what the event carries.
    template <class C, class... Args, class P>
    void on(C& control, void (C::*event)(Args...), void (P::*handler)(Args...)) {
        static_assert(std::is_base_of_v<Panel, P>);
        const QByteArray eventName = QMetaMethod::fromSignal(event).name();
        UserActions& actions = m_setup.actions;
        const QString controlName = control.Name();
        connect(&control, event, this,
                [this, &actions, controlName, eventName, handler](Args... args) {
                    const UserActions::Scope scope(actions, controlName, eventName);
                    (static_cast<P*>(this)->*handler)(std::forward<Args>(args)...);
                });
    }

    // Runs handler whenever the window's button of that name is clicked.
    template <class P> void onClick(const QString& button, void (P::*handler)()) {
        on(named<CommandButton>(button), &CommandButton::Click, handler);
    }

    // Whether list is among lists.
    static bool holds(const std::vector<ListBox*>& lists, const ListBox& list);

    // Enter typed into box presses button, as a click on it would.
    void pressOnEnter(TextBox& box, CommandButton& button);

    // One use of the file dialog component: title, the start folder (the program's folder, or
    // the user's data folder for an installed program, made now so the dialog can open it),
    // flags, filter, then the dialog; answers its FileName (empty after a cancel).
    QString chooseFile(CommonDialog& dialog, const QString& title, const QString& filter,
                       FileDialog::Mode mode) const;

private:
    PanelSetup m_setup;
};

} // namespace quorvane
