/*
 * Wires five buttons and a text box to handlers that work on one list. Each handler ends in
 * refreshCount, which reads the count afresh from the list, so no separate tally has to be kept in
 * step. The add button and Enter share addTypedText, while an undo or redo reaches the label
 * through listsRestored.
 */
#include "singlelistpanel.h"

#include "listadds.h"
#include "listbox.h"
#include "listtools.h"
#include "panelrules.h"

namespace quorvane {

using namespace Qt::StringLiterals;

SingleListPanel::SingleListPanel(const PanelSetup& setup)
    : Panel(setup)
    , m_context{.list1 = named<ListBox>(u"list1"_s),
                .Text1 = named<TextBox>(u"Text1"_s),
                .Label1 = named<Label>(u"Label1"_s)} {
    onClick(u"Command1"_s, &SingleListPanel::Command1_Click);
    onClick(u"Command2"_s, &SingleListPanel::Command2_Click);
    onClick(u"Command3"_s, &SingleListPanel::Command3_Click);
    onClick(u"Command5"_s, &SingleListPanel::Command5_Click);
    onClick(u"Command6"_s, &SingleListPanel::Command6_Click);
    // Text1 handles its own Enter.
    on(m_context.Text1, &TextBox::KeyPress, &SingleListPanel::Text1_KeyPress);
}

void SingleListPanel::refreshCount() {
    m_context.Label1.setCaption(QString::number(m_context.list1.ListCount()));
}

void SingleListPanel::listsRestored(const std::vector<ListBox*>& lists) {
    // Restores that leave list1 out cannot have changed its count.
    if (holds(lists, m_context.list1))
        refreshCount();
}

void SingleListPanel::Command1_Click() {
    m_context.list1.Clear();
    refreshCount();
}

void SingleListPanel::Command2_Click() {
    ListTools::RemoveSelected(m_context.list1);
    refreshCount();
}

void SingleListPanel::Command3_Click() {
    services().clipboard.setText(PanelRules::joinedItems(m_context.list1));
    refreshCount();
}

void SingleListPanel::Command5_Click() {
    ListTools::KillDuplicates(m_context.list1);
    refreshCount();
}

// A full list refuses the add; the typed text then stays in Text1 rather than being lost.
void SingleListPanel::addTypedText() {
    if (!hasRoom(m_context.list1))
        return;
    addQuietly(m_context.list1, m_context.Text1.Text());
    // Must follow the add, which reads the text from the box.
    m_context.Text1.setText(QString());
}

void SingleListPanel::Command6_Click() {
    addTypedText();
    refreshCount();
}

void SingleListPanel::Text1_KeyPress(qint16& KeyAscii) {
    if (KeyAscii == 13) {
        // 13 is Enter's carriage return. The caller sees 0 through the reference, even when a full
        // list then refuses the text.
        KeyAscii = 0;
        addTypedText();
    }
    refreshCount();
}

} // namespace quorvane
