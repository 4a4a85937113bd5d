#include "pairedlistpanel.h"

#include "failure.h"
#include "fileexists.h"
#include "frmmain.h"
#include "listadds.h"
#include "pairedlistfile.h"
#include "qtlistbox.h"
#include "qttextbox.h"

#include <QLabel>
#include <QPushButton>

namespace quorvane {

using namespace Qt::StringLiterals;
using Kind = ControlDesign::Kind;

const PanelDesign& PairedListPanel::design() {
    static const PanelDesign controls{
        {.name = u"Frame4"_s,
         .kind = Kind::Frame,
         .left = 120,
         .top = 2160,
         .width = 2895,
         .height = 2655,
         .caption = u"function set 3 (two listbox's)"_s},
        {.name = u"Command15"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame4"_s,
         .left = 2160,
         .top = 1080,
         .width = 615,
         .height = 180,
         .caption = u"^ clear"_s,
         .toolTip = u"clears the above list of all its content"_s},
        {.name = u"Command14"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame4"_s,
         .left = 120,
         .top = 1080,
         .width = 615,
         .height = 180,
         .caption = u"clear ^"_s,
         .toolTip = u"clears the above list of all content"_s},
        {.name = u"Command13"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame4"_s,
         .left = 720,
         .top = 2160,
         .width = 1335,
         .height = 180,
         .caption = u"load to both"_s,
         .toolTip = u"By using common dialog you can load one file into to listbox's (normally "
                    u"for use after you save two list's)"_s},
        {.name = u"Command12"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame4"_s,
         .left = 840,
         .top = 1920,
         .width = 1095,
         .height = 180,
         .caption = u"save both"_s,
         .toolTip = u"Using common dialog it saves two listbox's, the list 3 and list4 to one "
                    u"file"_s},
        {.name = u"Command11"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame4"_s,
         .left = 960,
         .top = 1680,
         .width = 855,
         .height = 180,
         .caption = u"add both"_s,
         .toolTip = u"by pressing this it add's the contents of text3(left) and text4(right) into "
                    u"list3(left) and list4(right)."_s},
        {.name = u"Text4"_s,
         .kind = Kind::TextBox,
         .container = u"Frame4"_s,
         .left = 1560,
         .top = 1320,
         .width = 1215,
         .height = 270},
        {.name = u"Text3"_s,
         .kind = Kind::TextBox,
         .container = u"Frame4"_s,
         .left = 120,
         .top = 1320,
         .width = 1095,
         .height = 270},
        {.name = u"List4"_s,
         .kind = Kind::ListBox,
         .container = u"Frame4"_s,
         .left = 1560,
         .top = 480,
         .width = 1215,
         .height = 600,
         .toolTip = u"By clicking an item in this list, it will select an opposing item in the "
                    u"list to the left"_s},
        {.name = u"List3"_s,
         .kind = Kind::ListBox,
         .container = u"Frame4"_s,
         .left = 120,
         .top = 480,
         .width = 1095,
         .height = 600,
         .toolTip = u"By clicking something in this list, it will selected the apposing item in "
                    u"the list to the right"_s},
        {.name = u"Label4"_s,
         .kind = Kind::Label,
         .container = u"Frame4"_s,
         .left = 0,
         .top = 2400,
         .width = 2895,
         .height = 255,
         .caption = u"status"_s,
         .toolTip = u"shows whats going on with list item counts, updated by a click of anything "
                    u"inside the frame"_s,
         .centred = true,
         .transparent = true},
        {.name = u"Label3"_s,
         .kind = Kind::Label,
         .container = u"Frame4"_s,
         .left = 1680,
         .top = 240,
         .width = 735,
         .height = 135,
         .caption = u"listbox two:"_s},
        {.name = u"Label2"_s,
         .kind = Kind::Label,
         .container = u"Frame4"_s,
         .left = 360,
         .top = 240,
         .width = 735,
         .height = 135,
         .caption = u"listbox one:"_s},
    };
    return controls;
}

namespace {

const QString pairFilter =
    u"text files (*.txt)|*.txt|list files (*.lst)|*.lst|all files (*.*)|*.*"_s;

// Makes item i of other current, as a click there would. A shorter other list has no item i:
// the model refuses, and other keeps its current item.
void mirror(const ListBox& clicked, ListBox& other) {
    const ListBox::Index i = clicked.ListIndex();
    if (i == -1)
        return;
    try {
        other.setSelected(i, true);
    } catch (const Failure&) {
    }
}

} // namespace

PairedListPanel::PairedListPanel(frmmain& window)
    : m_window(window)
    , m_List3(window.listBox(u"List3"_s))
    , m_List4(window.listBox(u"List4"_s))
    , m_Text3(window.textBox(u"Text3"_s))
    , m_Text4(window.textBox(u"Text4"_s))
    , m_Label4(*window.widget<QLabel>(u"Label4"_s)) {
    connect(&window.button(u"Command11"_s), &QPushButton::clicked, this,
            &PairedListPanel::Command11_Click);
    connect(&window.button(u"Command12"_s), &QPushButton::clicked, this,
            &PairedListPanel::Command12_Click);
    connect(&window.button(u"Command13"_s), &QPushButton::clicked, this,
            &PairedListPanel::Command13_Click);
    connect(&window.button(u"Command14"_s), &QPushButton::clicked, this,
            &PairedListPanel::Command14_Click);
    connect(&window.button(u"Command15"_s), &QPushButton::clicked, this,
            &PairedListPanel::Command15_Click);
    m_List3.setClickHandler([this] { List3_Click(); });
    m_List4.setClickHandler([this] { List4_Click(); });
}

void PairedListPanel::refreshStatus() {
    m_Label4.setText(u"list1:%1 list2:%2"_s.arg(m_List3.ListCount()).arg(m_List4.ListCount()));
}

// With one list full, adding to the other alone would shift every later pair out of step.
void PairedListPanel::Command11_Click() {
    addPair(m_List3, m_List4, m_Text3.Text(), m_Text4.Text());
    refreshStatus();
}

void PairedListPanel::Command12_Click() {
    const QString path =
        m_window.showFileDialog(u"[Quorvane] Save Two Lists"_s, pairFilter, FileDialog::Mode::Save);
    ListTools::SaveTwoLists(m_List3, m_List4, path);
    refreshStatus();
}

void PairedListPanel::Command13_Click() {
    const QString path =
        m_window.showFileDialog(u"[Quorvane] Load Two Lists"_s, pairFilter, FileDialog::Mode::Open);
    if (ListTools::FileExists(path)) {
        const LoadOutcome outcome = ListTools::LoadTwoLists(m_List3, m_List4, path);
        refreshStatus();
        reportLoad(outcome, path, m_window.services().messageBox);
        return;
    }
    refreshStatus();
}

void PairedListPanel::Command14_Click() {
    m_List3.Clear();
    refreshStatus();
}

void PairedListPanel::Command15_Click() {
    m_List4.Clear();
    refreshStatus();
}

// The write into the other list raises its Click, which writes back into this list; this
// list's item is already current then, so the exchange ends there.
void PairedListPanel::List3_Click() {
    mirror(m_List3, m_List4);
}

void PairedListPanel::List4_Click() {
    mirror(m_List4, m_List3);
}

} // namespace quorvane
