#include "sidepanels.h"

#include "failure.h"
#include "frmmain.h"
#include "listtools.h"
#include "qtlistbox.h"

#include <QPushButton>

namespace quorvane {

using namespace Qt::StringLiterals;
using Kind = ControlDesign::Kind;

const PanelDesign& SidePanels::design() {
    static const PanelDesign controls{
        {.name = u"Frame11"_s,
         .kind = Kind::Frame,
         .left = 5880,
         .top = 4680,
         .width = 1695,
         .height = 1455,
         .caption = u"load sub from add2"_s},
        {.name = u"Command23"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame11"_s,
         .left = 120,
         .top = 1200,
         .width = 1455,
         .height = 180,
         .caption = u"Load From: add2"_s,
         .toolTip = u"loads from the sub in the module 'add2'"_s},
        {.name = u"List10"_s,
         .kind = Kind::ListBox,
         .container = u"Frame11"_s,
         .left = 120,
         .top = 240,
         .width = 1455,
         .height = 780,
         .toolTip = u"loads from the sub in the module 'add2'"_s},
        {.name = u"Frame9"_s,
         .kind = Kind::Frame,
         .left = 5880,
         .top = 3000,
         .width = 1695,
         .height = 1575,
         .caption = u"load sub from add1"_s},
        {.name = u"Command22"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame9"_s,
         .left = 120,
         .top = 1320,
         .width = 1455,
         .height = 180,
         .caption = u"Load From: add1"_s,
         .toolTip = u"loads from the sub in the module 'add1'"_s},
        {.name = u"List9"_s,
         .kind = Kind::ListBox,
         .container = u"Frame9"_s,
         .left = 120,
         .top = 240,
         .width = 1455,
         .height = 960,
         .toolTip = u"loads from the sub in the module 'add1'"_s},
        {.name = u"Frame10"_s,
         .kind = Kind::Frame,
         .left = 5880,
         .top = 1680,
         .width = 1695,
         .height = 1215,
         .caption = u"click for a msgbox"_s,
         .toolTip = u"when you click something it matches it up with what you clicked and will "
                    u"give a msg with what you pressed"_s},
        {.name = u"List8"_s,
         .kind = Kind::ListBox,
         .container = u"Frame10"_s,
         .left = 120,
         .top = 240,
         .width = 1455,
         .height = 780,
         .items = {u"0"_s, u"1"_s, u"2"_s, u"whuzup"_s}},
        {.name = u"Frame8"_s,
         .kind = Kind::Frame,
         .left = 5880,
         .top = 0,
         .width = 1695,
         .height = 1575,
         .caption = u"horizontal scroll bar"_s},
        {.name = u"Command18"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame8"_s,
         .left = 120,
         .top = 1320,
         .width = 1455,
         .height = 180,
         .caption = u"horizontal scroll bar"_s},
        {.name = u"List7"_s,
         .kind = Kind::ListBox,
         .container = u"Frame8"_s,
         .left = 120,
         .top = 240,
         .width = 1455,
         .height = 960,
         .items = {u"1111"_s, u"22222"_s, u"3333333"_s, u"444444444"_s, u"555555555555"_s,
                   u"66666666666666"_s, u"7777777777777777"_s, u"888888888888888888888"_s,
                   u"999999999999999999999999"_s}},
    };
    return controls;
}

SidePanels::SidePanels(frmmain& window)
    : m_List7(window.listBox(u"List7"_s))
    , m_List8(window.listBox(u"List8"_s))
    , m_List9(window.listBox(u"List9"_s))
    , m_List10(window.listBox(u"List10"_s))
    , m_messages(window.services().messageBox) {
    connect(&window.button(u"Command18"_s), &QPushButton::clicked, this,
            &SidePanels::Command18_Click);
    connect(&window.button(u"Command22"_s), &QPushButton::clicked, this,
            &SidePanels::Command22_Click);
    connect(&window.button(u"Command23"_s), &QPushButton::clicked, this,
            &SidePanels::Command23_Click);
    m_List8.setClickHandler([this] { List8_Click(); });
}

void SidePanels::Command18_Click() {
    ListTools::AddHorizontalScrollBar(m_List7);
}

void SidePanels::List8_Click() {
    const QString text = m_List8.List(m_List8.ListIndex());
    for (const char* item : {"0", "1", "2", "whuzup"}) {
        if (text == QLatin1String(item))
            m_messages.show(u" you clicked "_s + text + u' ', MessageBox::OkOnly);
    }
}

// The fillers stop where a list is full; what they added before stays.
void SidePanels::Command22_Click() {
    try {
        ListTools::add1(m_List9);
    } catch (const Failure&) {
    }
}

void SidePanels::Command23_Click() {
    try {
        ListTools::add2(m_List10, u"WHATEVERHERE"_s);
    } catch (const Failure&) {
    }
}

} // namespace quorvane
