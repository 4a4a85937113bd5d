/*
 * Wires the window's two paired lists to their buttons, text boxes, file dialog and count label.
 * The load button and files dropped on either list run through loadToBoth(), which waits for the
 * background writer before it reads, while saving hands that writer private copies of both lists.
 * Adding, saving, loading and clearing each end by refreshing the counts. Clicks in a list go to
 * the shared mirroring rule instead and leave the label alone, since they change no count.
 */
#include "pairedlistpanel.h"

#include "fileexists.h"
#include "formcopy.h"
#include "listadds.h"
#include "listbox.h"
#include "pairedlistfile.h"
#include "panelrules.h"

namespace quorvane {

using namespace Qt::StringLiterals;

namespace {

const QString pairFilter =
    u"text files (*.txt)|*.txt|list files (*.lst)|*.lst|all files (*.*)|*.*"_s;

} // namespace

// Every control is looked up while the members are initialised, so a missing name throws
// MissingControl before any event is connected. The context holds references, which cannot be
// pointed at other controls later.
PairedListPanel::PairedListPanel(const PanelSetup& setup)
    : Panel(setup)
    , m_context{.List3 = named<ListBox>(u"List3"_s),
                .List4 = named<ListBox>(u"List4"_s),
                .Text3 = named<TextBox>(u"Text3"_s),
                .Text4 = named<TextBox>(u"Text4"_s),
                .Label4 = named<Label>(u"Label4"_s),
                .CmDialog1 = named<CommonDialog>(u"CmDialog1"_s)} {
    CommandButton& addBoth = named<CommandButton>(u"Command11"_s);
    on(addBoth, &CommandButton::Click, &PairedListPanel::Command11_Click);
    pressOnEnter(m_context.Text3, addBoth);
    pressOnEnter(m_context.Text4, addBoth);
    onClick(u"Command12"_s, &PairedListPanel::Command12_Click);
    onClick(u"Command13"_s, &PairedListPanel::Command13_Click);
    onClick(u"Command14"_s, &PairedListPanel::Command14_Click);
    onClick(u"Command15"_s, &PairedListPanel::Command15_Click);
    on(m_context.List3, &ListBox::Click, &PairedListPanel::List3_Click);
    on(m_context.List4, &ListBox::Click, &PairedListPanel::List4_Click);
    on(m_context.List3, &ListBox::FilesDropped, &PairedListPanel::List3_FilesDropped);
    on(m_context.List4, &ListBox::FilesDropped, &PairedListPanel::List4_FilesDropped);
}

void PairedListPanel::refreshStatus() {
    // With three items in List3 and two in List4 the caption reads "list1:3 list2:2".
    m_context.Label4.setCaption(
        u"list1:%1 list2:%2"_s.arg(m_context.List3.ListCount()).arg(m_context.List4.ListCount()));
}

void PairedListPanel::listsRestored(const std::vector<ListBox*>& lists) {
    // One of the two lists is enough, as the caption carries both counts.
    if (holds(lists, m_context.List3) || holds(lists, m_context.List4))
        refreshStatus();
}

// With one list full, adding to the other alone would shift every later pair out of step.
void PairedListPanel::Command11_Click() {
    addPair(m_context.List3, m_context.List4, m_context.Text3.Text(), m_context.Text4.Text());
    refreshStatus();
}

void PairedListPanel::Command12_Click() {
    const QString path = chooseFile(m_context.CmDialog1, u"[Quorvane] Save Two Lists"_s, pairFilter,
                                    FileDialog::Mode::Save);
    // The copies are made here, when the lambda is built, so the job holds no reference to the
    // live lists and edits made after the click do not reach the file.
    writer().run([path, left = std::shared_ptr(FormCopy::copyOf(m_context.List3)),
                  right = std::shared_ptr(FormCopy::copyOf(m_context.List4))](MessageBox&) {
        ListTools::SaveTwoLists(*left, *right, path);
    });
    refreshStatus();
}

void PairedListPanel::Command13_Click() {
    loadToBoth(chooseFile(m_context.CmDialog1, u"[Quorvane] Load Two Lists"_s, pairFilter,
                          FileDialog::Mode::Open));
}

void PairedListPanel::loadToBoth(const QString& path) {
    writer().finish(); // a save of the file under way ends first
    // A path with no file behind it leaves both lists alone and shows no message; only the counts
    // are refreshed.
    if (ListTools::FileExists(path)) {
        const LoadOutcome outcome = ListTools::LoadTwoLists(m_context.List3, m_context.List4, path);
        // The counts are brought up to date before the outcome is reported, so the label is
        // already right when a message box appears.
        refreshStatus();
        reportLoad(outcome, path, services().messageBox);
        return;
    }
    refreshStatus();
}

void PairedListPanel::List3_FilesDropped(const QStringList& Paths) {
    for (const QString& path : Paths)
        loadToBoth(path);
}

void PairedListPanel::List4_FilesDropped(const QStringList& Paths) {
    // It makes no difference which list receives the drop: each file fills both.
    List3_FilesDropped(Paths);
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
    PanelRules::mirrorCurrentItem(m_context.List3, m_context.List4);
}

void PairedListPanel::List4_Click() {
    PanelRules::mirrorCurrentItem(m_context.List4, m_context.List3);
}

} // namespace quorvane
