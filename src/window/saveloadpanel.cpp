#include "saveloadpanel.h"

#include "frmmain.h"
#include "listfile.h"
#include "qtlistbox.h"
#include "qttextbox.h"

#include <QPushButton>

namespace quorvane {

using namespace Qt::StringLiterals;
using Kind = ControlDesign::Kind;

const PanelDesign& SaveLoadPanel::design() {
    static const PanelDesign controls{
        {.name = u"Frame2"_s,
         .kind = Kind::Frame,
         .left = 3120,
         .top = 0,
         .width = 2655,
         .height = 2055,
         .caption = u"function set 2 ( save and load)"_s},
        {.name = u"Frame3"_s,
         .kind = Kind::Box,
         .container = u"Frame2"_s,
         .left = 960,
         .top = 720,
         .width = 1575,
         .height = 255},
        {.name = u"Text2"_s,
         .kind = Kind::TextBox,
         .container = u"Frame2"_s,
         .left = 960,
         .top = 1680,
         .width = 1575,
         .height = 270,
         .caption = u"file path to save/load"_s},
        {.name = u"Command10"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame2"_s,
         .left = 960,
         .top = 1320,
         .width = 1575,
         .height = 300,
         .caption = u"load with custom path"_s,
         .toolTip = u"by entering a file path to load a .lst file from you will load it into the "
                    u"list located on the left of this frame."_s},
        {.name = u"Command9"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame2"_s,
         .left = 960,
         .top = 1080,
         .width = 1575,
         .height = 255,
         .caption = u"save with custom path"_s,
         .toolTip = u"by entering a path ie: c:\\windows\\desktop\\ into the textbox located at "
                    u"the bottom of this frame, and pressing save it will save a textbox without "
                    u"using common dialog"_s},
        {.name = u"Command8"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame2"_s,
         .left = 120,
         .top = 240,
         .width = 735,
         .height = 180,
         .caption = u"Clear"_s,
         .toolTip = u"This clears list2, the list below"_s},
        {.name = u"Command7"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame2"_s,
         .left = 960,
         .top = 480,
         .width = 1575,
         .height = 255,
         .caption = u"load w/ com. dialog"_s,
         .toolTip = u"By using common dialog this will prompt you to load a listbox, into the "
                    u"list located to the left of this button."_s},
        {.name = u"Command4"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame2"_s,
         .left = 960,
         .top = 240,
         .width = 1575,
         .height = 255,
         .caption = u"save w/ com. dialog"_s,
         .toolTip = u"By using common dialog this will prompt you to save list2 located to the "
                    u"left of this button"_s},
        {.name = u"List2"_s,
         .kind = Kind::ListBox,
         .container = u"Frame2"_s,
         .left = 120,
         .top = 480,
         .width = 735,
         .height = 1500},
    };
    return controls;
}

SaveLoadPanel::SaveLoadPanel(frmmain& window)
    : m_window(window)
    , m_List2(window.listBox(u"List2"_s))
    , m_Text2(window.textBox(u"Text2"_s)) {
    connect(&window.button(u"Command4"_s), &QPushButton::clicked, this,
            &SaveLoadPanel::Command4_Click);
    connect(&window.button(u"Command7"_s), &QPushButton::clicked, this,
            &SaveLoadPanel::Command7_Click);
    connect(&window.button(u"Command8"_s), &QPushButton::clicked, this,
            &SaveLoadPanel::Command8_Click);
    connect(&window.button(u"Command9"_s), &QPushButton::clicked, this,
            &SaveLoadPanel::Command9_Click);
    connect(&window.button(u"Command10"_s), &QPushButton::clicked, this,
            &SaveLoadPanel::Command10_Click);
}

// A cancelled dialog answers the empty name, which the list file routines take as nothing to
// do; the handlers pass every answer on unchanged.
void SaveLoadPanel::Command4_Click() {
    const QString path = m_window.showFileDialog(
        u"[quorvane] Save"_s, u"list files (*.lst)|*.lst|all files or custom (*.*)|*.*"_s,
        FileDialog::Mode::Save);
    ListTools::SaveList(path, m_List2);
}

void SaveLoadPanel::Command7_Click() {
    const QString path = m_window.showFileDialog(
        u"[Quorvane] Load"_s, u"list files (*.lst)|*.lst|all files or custom(*.*)|*.*"_s,
        FileDialog::Mode::Open);
    const LoadOutcome outcome = ListTools::LoadList(path, m_List2, m_window.services().yield);
    reportLoad(outcome, path, m_window.services().messageBox);
}

void SaveLoadPanel::Command8_Click() {
    m_List2.Clear();
}

// The typed path goes as it is: a relative one is relative to the working directory.
void SaveLoadPanel::Command9_Click() {
    ListTools::SaveListToPath(m_Text2.Text(), m_List2);
}

void SaveLoadPanel::Command10_Click() {
    const QString path = m_Text2.Text();
    const LoadOutcome outcome =
        ListTools::LoadListFromPath(path, m_List2, m_window.services().yield);
    reportLoad(outcome, path, m_window.services().messageBox);
}

} // namespace quorvane
