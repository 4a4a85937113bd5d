#pragma once

#include "listtolistpanel.h"
#include "pairedlistpanel.h"
#include "saveloadpanel.h"
#include "sidepanels.h"
#include "singlelistpanel.h"
#include "useractions.h"
#include "windowpanel.h"

namespace quorvane {

// Every panel of the main window, made on the window's controls: the Qt window and the one in
// memory of the tests, the soak and the fuzz targets compose the same panels. Every event a
// panel handles passes through actions().
class WindowPanels {
public:
    WindowPanels(const Form& window, const Services& services);
    WindowPanels(const WindowPanels&) = delete;
    WindowPanels& operator=(const WindowPanels&) = delete;

    UserActions& actions() { return m_actions; }
    // Each panel brings up to date what it shows of the lists an undo or redo put back.
    void listsRestored(const std::vector<ListBox*>& lists);
    // Where the saves write and sync; finish() waits for them.
    BackgroundWriter& writer() { return m_writer; }

    SingleListPanel& singleList() { return m_singleList; }
    SaveLoadPanel& saveLoad() { return m_saveLoad; }
    PairedListPanel& pairedList() { return m_pairedList; }
    ListToListPanel& listToList() { return m_listToList; }
    WindowPanel& windowWide() { return m_window; }
    SidePanels& side() { return m_side; }

private:
    UserActions m_actions;
    BackgroundWriter m_writer;
    PanelSetup m_setup;
    SingleListPanel m_singleList;
    SaveLoadPanel m_saveLoad;
    PairedListPanel m_pairedList;
    ListToListPanel m_listToList;
    WindowPanel m_window;
    SidePanels m_side;
};

} // namespace quorvane
