/*
 * Runs the actions around one list: clearing, removing the selection, dropping duplicates, copying
 * and adding typed text. Each handler does its work and ends in refreshCount(), which emits the
 * new item count. The count and the clipboard text leave as signals, so whoever connects to them
 * does the displaying and copying.
 */
#include "singlelistpanel.h"

#include "control.h"
#include "listadds.h"
#include "listtools.h"
#include "panelrules.h"

namespace quorvane {

using namespace Qt::StringLiterals;

SingleListPanel::SingleListPanel(const Context& context)
    : m_context(context) {}

const ButtonClicks<SingleListPanel>& SingleListPanel::buttonClicks() {
    // Built once, on the first call; it holds member pointers rather than objects, so every panel
    // can share it.
    static const ButtonClicks<SingleListPanel> clicks{
        {u"Command1"_s, &SingleListPanel::Command1_Click},
        {u"Command2"_s, &SingleListPanel::Command2_Click},
        {u"Command3"_s, &SingleListPanel::Command3_Click},
        {u"Command5"_s, &SingleListPanel::Command5_Click},
        {u"Command6"_s, &SingleListPanel::Command6_Click},
    };
    return clicks;
}

void SingleListPanel::refreshCount() {
    emit Label1Changed(QString::number(m_context.list1.ListCount()));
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
    emit clipboardText(PanelRules::joinedItems(m_context.list1));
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
    m_context.Text1.setText(QString());
}

void SingleListPanel::Command6_Click() {
    addTypedText();
    refreshCount();
}

void SingleListPanel::Text1_KeyPress(qint16& KeyAscii) {
    // 13 is the carriage return, which QtTextBox sends for both Return and Enter. Setting it to 0
    // makes the box swallow the key.
    if (KeyAscii == 13) {
        KeyAscii = 0;
        addTypedText();
    }
    refreshCount();
}

} // namespace quorvane
