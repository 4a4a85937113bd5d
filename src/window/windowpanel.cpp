/*
 * Maps button names to handlers that clear the window's lists or save and load its state through
 * ListTools, using the form, message box and program directory held in the context.
 */
#include "windowpanel.h"

#include "formstate.h"
#include "listtools.h"
#include "statefolder.h"

namespace quorvane {

using namespace Qt::StringLiterals;

// The copied context still refers to the caller's form and message box, so both must outlive the
// panel.
WindowPanel::WindowPanel(const Context& context)
    : m_context(context) {}

const ButtonClicks<WindowPanel>& WindowPanel::buttonClicks() {
    static const ButtonClicks<WindowPanel> clicks{
        {u"Command17"_s, &WindowPanel::Command17_Click},
        {u"Command20"_s, &WindowPanel::Command20_Click},
        {u"Command21"_s, &WindowPanel::Command21_Click},
    };
    return clicks;
}

void WindowPanel::Command17_Click() {
    ListTools::ClearAllLists(m_context.window);
}

void WindowPanel::Command20_Click() {
    const QString folder = stateFolder(m_context.programDirectory);
    // A folder that cannot be made shows up as the save's own open failure.
    ensureFolder(folder);
    ListTools::SaveFormState(m_context.window, folder, m_context.messageBox);
}

void WindowPanel::Command21_Click() {
    // Unlike the save, loading does not create the folder first.
    ListTools::LoadFormState(m_context.window, stateFolder(m_context.programDirectory),
                             m_context.messageBox);
}

} // namespace quorvane
