#include "saveloadpanel.h"

#include "control.h"
#include "filedialog.h"
#include "listbox.h"
#include "listfile.h"

namespace quorvane {

using namespace Qt::StringLiterals;

SaveLoadPanel::SaveLoadPanel(const Context& context)
    : m_context(context) {}

const ButtonClicks<SaveLoadPanel>& SaveLoadPanel::buttonClicks() {
    static const ButtonClicks<SaveLoadPanel> clicks{
        {u"Command4"_s, &SaveLoadPanel::Command4_Click},
        {u"Command7"_s, &SaveLoadPanel::Command7_Click},
        {u"Command8"_s, &SaveLoadPanel::Command8_Click},
        {u"Command9"_s, &SaveLoadPanel::Command9_Click},
        {u"Command10"_s, &SaveLoadPanel::Command10_Click},
    };
    return clicks;
}

// A cancelled dialog answers the empty name, which the list file routines take as nothing to
// do; the handlers pass every answer on unchanged.
void SaveLoadPanel::Command4_Click() {
    const QString path = m_context.fileDialog.show(
        {.title = u"[quorvane] Save"_s,
         .filter = u"list files (*.lst)|*.lst|all files or custom (*.*)|*.*"_s,
         .mode = FileDialog::Mode::Save});
    ListTools::SaveList(path, m_context.List2);
}

void SaveLoadPanel::Command7_Click() {
    const QString path = m_context.fileDialog.show(
        {.title = u"[Quorvane] Load"_s,
         .filter = u"list files (*.lst)|*.lst|all files or custom(*.*)|*.*"_s,
         .mode = FileDialog::Mode::Open});
    const LoadOutcome outcome = ListTools::LoadList(path, m_context.List2, m_context.yield);
    reportLoad(outcome, path, m_context.messageBox);
}

void SaveLoadPanel::Command8_Click() {
    m_context.List2.Clear();
}

// The typed path goes as it is: a relative one is relative to the working directory.
void SaveLoadPanel::Command9_Click() {
    ListTools::SaveListToPath(m_context.Text2.Text(), m_context.List2);
}

void SaveLoadPanel::Command10_Click() {
    const QString path = m_context.Text2.Text();
    const LoadOutcome outcome = ListTools::LoadListFromPath(path, m_context.List2, m_context.yield);
    reportLoad(outcome, path, m_context.messageBox);
}

} // namespace quorvane
