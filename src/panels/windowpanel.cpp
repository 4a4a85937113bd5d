#include "windowpanel.h"

#include "formcopy.h"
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

// What the window holds at the click is written beside it; its boxes come after.
void WindowPanel::Command20_Click() {
    writer().run([state = std::make_shared<const FormCopy>(window()),
                  folder = stateFolder(services().programDirectory)](MessageBox& messages) {
        // A folder that cannot be made shows up as the save's own open failure.
        ensureFolder(folder);
        ListTools::SaveFormState(*state, folder, messages);
    });
}

// A save still under way is written first, so the load reads it.
void WindowPanel::Command21_Click() {
    writer().finish();
    ListTools::LoadFormState(window(), stateFolder(services().programDirectory),
                             services().messageBox);
}

} // namespace quorvane
