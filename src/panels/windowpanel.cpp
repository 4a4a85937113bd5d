/*
 * Handles the buttons that clear, save and load the window as a whole, by passing it to the
 * ListTools routines. Saving and loading both derive the folder from the same program directory,
 * so a load looks where the save wrote.
 */
#include "windowpanel.h"

#include "formstate.h"
#include "listtools.h"
#include "statefolder.h"

namespace quorvane {

using namespace Qt::StringLiterals;

WindowPanel::WindowPanel(const PanelSetup& setup)
    : Panel(setup) {
    onClick(u"Command17"_s, &WindowPanel::Command17_Click);
    onClick(u"Command20"_s, &WindowPanel::Command20_Click);
    onClick(u"Command21"_s, &WindowPanel::Command21_Click);
}

void WindowPanel::Command17_Click() {
    ListTools::ClearAllLists(window());
}

void WindowPanel::Command20_Click() {
    const QString folder = stateFolder(services().programDirectory);
    // A folder that cannot be made shows up as the save's own open failure.
    ensureFolder(folder);
    ListTools::SaveFormState(window(), folder, services().messageBox);
}

void WindowPanel::Command21_Click() {
    // Only the save creates the folder; a load leaves the disk as it is.
    ListTools::LoadFormState(window(), stateFolder(services().programDirectory),
                             services().messageBox);
}

} // namespace quorvane
