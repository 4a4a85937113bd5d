/*
 * Runs two lists as pairs, where a row in one belongs to the row at the same index in the other.
 * Each button handler changes, saves or loads the lists and then sends out both counts through
 * refreshStatus. The list clicks take another path: they only pass the current item across and
 * leave the counts alone.
 */
#include "pairedlistpanel.h"

#include "control.h"
#include "filedialog.h"
#include "fileexists.h"
#include "listadds.h"
#include "listbox.h"
#include "pairedlistfile.h"
#include "panelrules.h"

namespace quorvane {

using namespace Qt::StringLiterals;

namespace {

// Label and pattern alternate between the bars, giving three choices; saving and loading offer the
// same ones.
const QString pairFilter =
    u"text files (*.txt)|*.txt|list files (*.lst)|*.lst|all files (*.*)|*.*"_s;

} // namespace

PairedListPanel::PairedListPanel(const Context& context)
    : m_context(context) {
    // Both handlers capture this, so neither may run once the panel is gone.
    m_context.List3.setClickHandler([this] { List3_Click(); });
    m_context.List4.setClickHandler([this] { List4_Click(); });
}

const ButtonClicks<PairedListPanel>& PairedListPanel::buttonClicks() {
    // Built on the first call and shared by all panels: the entries are member pointers, so the
    // caller supplies the panel.
    static const ButtonClicks<PairedListPanel> clicks{
        {u"Command11"_s, &PairedListPanel::Command11_Click},
        {u"Command12"_s, &PairedListPanel::Command12_Click},
        {u"Command13"_s, &PairedListPanel::Command13_Click},
        {u"Command14"_s, &PairedListPanel::Command14_Click},
        {u"Command15"_s, &PairedListPanel::Command15_Click},
    };
    return clicks;
}

void PairedListPanel::refreshStatus() {
    // With 3 rows in List3 and 5 in List4 this sends "list1:3 list2:5".
    emit Label4Changed(
        u"list1:%1 list2:%2"_s.arg(m_context.List3.ListCount()).arg(m_context.List4.ListCount()));
}

// With one list full, adding to the other alone would shift every later pair out of step.
void PairedListPanel::Command11_Click() {
    addPair(m_context.List3, m_context.List4, m_context.Text3.Text(), m_context.Text4.Text());
    refreshStatus();
}

void PairedListPanel::Command12_Click() {
    const QString path = m_context.fileDialog.show({.title = u"[Quorvane] Save Two Lists"_s,
                                                    .filter = pairFilter,
                                                    .mode = FileDialog::Mode::Save});
    ListTools::SaveTwoLists(m_context.List3, m_context.List4, path);
    refreshStatus();
}

void PairedListPanel::Command13_Click() {
    const QString path = m_context.fileDialog.show({.title = u"[Quorvane] Load Two Lists"_s,
                                                    .filter = pairFilter,
                                                    .mode = FileDialog::Mode::Open});
    // A path that names no existing file leaves both lists as they were.
    if (ListTools::FileExists(path)) {
        const LoadOutcome outcome = ListTools::LoadTwoLists(m_context.List3, m_context.List4, path);
        // The counts go out before the outcome is reported, so they already reflect the load.
        refreshStatus();
        reportLoad(outcome, path, m_context.messageBox);
        return;
    }
    refreshStatus();
}

void PairedListPanel::Command14_Click() {
    m_context.List3.Clear();
    refreshStatus();
}

void PairedListPanel::Command15_Click() {
    m_context.List4.Clear();
    refreshStatus();
}

void PairedListPanel::List3_Click() {
    // The clicked list comes first, the one that follows it second.
    PanelRules::mirrorCurrentItem(m_context.List3, m_context.List4);
}

void PairedListPanel::List4_Click() {
    PanelRules::mirrorCurrentItem(m_context.List4, m_context.List3);
}

} // namespace quorvane
