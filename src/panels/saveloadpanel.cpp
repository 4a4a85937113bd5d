#include "saveloadpanel.h"

#include "formcopy.h"
#include "listbox.h"
#include "listfile.h"

namespace quorvane {

using namespace Qt::StringLiterals;

SaveLoadPanel::SaveLoadPanel(const PanelSetup& setup)
    : Panel(setup)
    , m_context{.List2 = named<ListBox>(u"List2"_s),
                .Text2 = named<TextBox>(u"Text2"_s),
                .CmDialog1 = named<CommonDialog>(u"CmDialog1"_s)} {
    onClick(u"Command4"_s, &SaveLoadPanel::Command4_Click);
    onClick(u"Command7"_s, &SaveLoadPanel::Command7_Click);
    onClick(u"Command8"_s, &SaveLoadPanel::Command8_Click);
    onClick(u"Command9"_s, &SaveLoadPanel::Command9_Click);
    onClick(u"Command10"_s, &SaveLoadPanel::Command10_Click);
    on(m_context.List2, &ListBox::FilesDropped, &SaveLoadPanel::List2_FilesDropped);
}

// A cancelled dialog answers the empty name, which the list file routines take as nothing to
// do; the handlers pass every answer on unchanged. Saves write a copy of the list beside the
// window; a load first lets the saves under way end, so it reads what they wrote.
void SaveLoadPanel::Command4_Click() {
    const QString path = chooseFile(m_context.CmDialog1, u"[quorvane] Save"_s,
                                    u"list files (*.lst)|*.lst|all files or custom (*.*)|*.*"_s,
                                    FileDialog::Mode::Save);
    writer().run([path, list = std::shared_ptr(FormCopy::copyOf(m_context.List2))](MessageBox&) {
        ListTools::SaveList(path, *list);
    });
}

void SaveLoadPanel::Command7_Click() {
    const QString path = chooseFile(m_context.CmDialog1, u"[Quorvane] Load"_s,
                                    u"list files (*.lst)|*.lst|all files or custom(*.*)|*.*"_s,
                                    FileDialog::Mode::Open);
    writer().finish();
    const LoadOutcome outcome = ListTools::LoadList(path, m_context.List2, services().yield);
    reportLoad(outcome, path, services().messageBox);
}

void SaveLoadPanel::Command8_Click() {
    m_context.List2.Clear();
}

// The typed path goes as it is: a relative one is relative to the working directory.
void SaveLoadPanel::Command9_Click() {
    writer().run([path = m_context.Text2.Text(),
                  list = std::shared_ptr(FormCopy::copyOf(m_context.List2))](MessageBox&) {
        ListTools::SaveListToPath(path, *list);
    });
}

void SaveLoadPanel::Command10_Click() {
    loadFromPath(m_context.Text2.Text());
}

void SaveLoadPanel::List2_FilesDropped(const QStringList& Paths) {
    for (const QString& path : Paths)
        loadFromPath(path);
}

void SaveLoadPanel::loadFromPath(const QString& path) {
    writer().finish(); // a save of the file under way ends first
    const LoadOutcome outcome =
        ListTools::LoadListFromPath(path, m_context.List2, services().yield);
    reportLoad(outcome, path, services().messageBox);
}

} // namespace quorvane
