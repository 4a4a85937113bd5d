#include "singlelistpanel.h"

#include "failure.h"
#include "frmmain.h"
#include "listtools.h"
#include "qtlistbox.h"
#include "qttextbox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace quorvane {

using namespace Qt::StringLiterals;
using Kind = ControlDesign::Kind;

const PanelDesign& SingleListPanel::design() {
    static const PanelDesign controls{
        {.name = u"Frame1"_s,
         .kind = Kind::Frame,
         .left = 120,
         .top = 0,
         .width = 2895,
         .height = 2055,
         .caption = u"function set 1 (misc)"_s},
        {.name = u"list1"_s,
         .kind = Kind::ListBox,
         .container = u"Frame1"_s,
         .left = 120,
         .top = 480,
         .width = 615,
         .height = 1500,
         .list = {.sorted = true}},
        {.name = u"Command6"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame1"_s,
         .left = 2040,
         .top = 1680,
         .width = 735,
         .height = 255,
         .caption = u"add"_s,
         .toolTip = u"this will add the contents of the textbox to the left into the listbox 1"_s},
        {.name = u"Text1"_s,
         .kind = Kind::TextBox,
         .container = u"Frame1"_s,
         .left = 840,
         .top = 1680,
         .width = 1095,
         .height = 270,
         .caption = u"add to list"_s,
         .toolTip = u"add any kind of text to the listbox, press add or press enter to have it "
                    u"add to the list"_s,
         .centred = true},
        {.name = u"Command5"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame1"_s,
         .left = 840,
         .top = 1320,
         .width = 1935,
         .height = 255,
         .caption = u"Kill Duplicates (doubles)"_s,
         .toolTip = u"This will remove duplications in the list, if you have something typed "
                    u"more then once, by using this sub it removes doubles of anykind in list1"_s},
        {.name = u"Command3"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame1"_s,
         .left = 840,
         .top = 960,
         .width = 1935,
         .height = 255,
         .caption = u"Copy List To Clipboard"_s,
         .toolTip = u"This clears your clipboard, then copies list1 to your clipboard, by "
                    u"pressing CTRL+V you will paste the contents of list1 anywhere you want."_s},
        {.name = u"Command2"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame1"_s,
         .left = 840,
         .top = 600,
         .width = 1935,
         .height = 255,
         .caption = u"Remove Selected"_s,
         .toolTip = u"This is remove the selected item that is in list1"_s},
        {.name = u"Command1"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame1"_s,
         .left = 840,
         .top = 240,
         .width = 1935,
         .height = 255,
         .caption = u"Clear List"_s,
         .toolTip = u"This will clear the contents of list1"_s},
        {.name = u"Label1"_s,
         .kind = Kind::Label,
         .container = u"Frame1"_s,
         .left = 120,
         .top = 240,
         .width = 615,
         .height = 255,
         .caption = u"lst count"_s},
    };
    return controls;
}

SingleListPanel::SingleListPanel(frmmain& window)
    : m_list1(window.listBox(u"list1"_s))
    , m_Text1(window.textBox(u"Text1"_s))
    , m_Label1(*window.widget<QLabel>(u"Label1"_s)) {
    connect(&window.button(u"Command1"_s), &QPushButton::clicked, this,
            &SingleListPanel::Command1_Click);
    connect(&window.button(u"Command2"_s), &QPushButton::clicked, this,
            &SingleListPanel::Command2_Click);
    connect(&window.button(u"Command3"_s), &QPushButton::clicked, this,
            &SingleListPanel::Command3_Click);
    connect(&window.button(u"Command5"_s), &QPushButton::clicked, this,
            &SingleListPanel::Command5_Click);
    connect(&window.button(u"Command6"_s), &QPushButton::clicked, this,
            &SingleListPanel::Command6_Click);
    m_Text1.setKeyPressHandler([this](qint16& KeyAscii) { Text1_KeyPress(KeyAscii); });
}

void SingleListPanel::refreshCount() {
    m_Label1.setText(QString::number(m_list1.ListCount()));
}

void SingleListPanel::Command1_Click() {
    m_list1.Clear();
    refreshCount();
}

void SingleListPanel::Command2_Click() {
    ListTools::RemoveSelected(m_list1);
    refreshCount();
}

void SingleListPanel::Command3_Click() {
    const int n = m_list1.ListCount();
    QString text;
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            text += u',';
        text += m_list1.List(static_cast<ListBox::Index>(i));
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    refreshCount();
}

void SingleListPanel::Command5_Click() {
    ListTools::KillDuplicates(m_list1);
    refreshCount();
}

// A full list refuses the add; the typed text then stays in Text1 rather than being lost.
void SingleListPanel::addTypedText() {
    try {
        m_list1.AddItem(m_Text1.Text());
    } catch (const Failure&) {
        return;
    }
    m_Text1.setText(QString());
}

void SingleListPanel::Command6_Click() {
    addTypedText();
    refreshCount();
}

void SingleListPanel::Text1_KeyPress(qint16& KeyAscii) {
    if (KeyAscii == 13) {
        KeyAscii = 0;
        addTypedText();
    }
    refreshCount();
}

} // namespace quorvane
