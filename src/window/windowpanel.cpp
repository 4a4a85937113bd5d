#include "windowpanel.h"

#include "formstate.h"
#include "frmmain.h"
#include "listtools.h"
#include "statefolder.h"

#include <QPushButton>

namespace quorvane {

using namespace Qt::StringLiterals;
using Kind = ControlDesign::Kind;

const PanelDesign& WindowPanel::design() {
    static const PanelDesign controls{
        {.name = u"frame7"_s,
         .kind = Kind::Frame,
         .left = 120,
         .top = 4920,
         .width = 2895,
         .height = 1215,
         .caption = u"function set 5 (misc)"_s},
        {.name = u"Command21"_s,
         .kind = Kind::CommandButton,
         .container = u"frame7"_s,
         .left = 120,
         .top = 720,
         .width = 1935,
         .height = 180,
         .caption = u"Load previous saved saved"_s,
         .toolTip = u"loads the previous saved form state by using a sub from the module"_s},
        {.name = u"Command20"_s,
         .kind = Kind::CommandButton,
         .container = u"frame7"_s,
         .left = 120,
         .top = 480,
         .width = 1815,
         .height = 180,
         .caption = u"Save everything you see."_s,
         .toolTip = u"saves everything the way it is using a sub from the module"_s},
        {.name = u"Command17"_s,
         .kind = Kind::CommandButton,
         .container = u"frame7"_s,
         .left = 120,
         .top = 240,
         .width = 1215,
         .height = 180,
         .caption = u"Clear All Lists"_s,
         .toolTip = u"clears all listbox's extremely fast"_s},
    };
    return controls;
}

WindowPanel::WindowPanel(frmmain& window)
    : m_window(window) {
    connect(&window.button(u"Command17"_s), &QPushButton::clicked, this,
            &WindowPanel::Command17_Click);
    connect(&window.button(u"Command20"_s), &QPushButton::clicked, this,
            &WindowPanel::Command20_Click);
    connect(&window.button(u"Command21"_s), &QPushButton::clicked, this,
            &WindowPanel::Command21_Click);
}

void WindowPanel::Command17_Click() {
    ListTools::ClearAllLists(m_window);
}

void WindowPanel::Command20_Click() {
    const Services& services = m_window.services();
    const QString folder = stateFolder(services.programDirectory);
    // A folder that cannot be made shows up as the save's own open failure.
    ensureFolder(folder);
    ListTools::SaveFormState(m_window, folder, services.messageBox);
}

void WindowPanel::Command21_Click() {
    const Services& services = m_window.services();
    ListTools::LoadFormState(m_window, stateFolder(services.programDirectory), services.messageBox);
}

} // namespace quorvane
