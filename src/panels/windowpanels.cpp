/*
 * Builds the panels on one shared setup, giving them the same actions object and writer, and
 * passes restored lists on to each.
 */
#include "windowpanels.h"

namespace quorvane {

// Members initialise in declaration order: m_actions and m_writer precede m_setup, which precedes
// the panels.
WindowPanels::WindowPanels(const Form& window, const Services& services)
    : m_writer(services.messageBox)
    , m_setup{window, services, m_actions, m_writer}
    , m_singleList(m_setup)
    , m_saveLoad(m_setup)
    , m_pairedList(m_setup)
    , m_listToList(m_setup)
    , m_window(m_setup)
    , m_side(m_setup) {}

void WindowPanels::listsRestored(const std::vector<ListBox*>& lists) {
    for (Panel* panel : std::initializer_list<Panel*>{&m_singleList, &m_saveLoad, &m_pairedList,
                                                      &m_listToList, &m_window, &m_side})
        panel->listsRestored(lists);
}

} // namespace quorvane
