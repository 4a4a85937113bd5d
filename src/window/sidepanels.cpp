/*
 * Ties the side panels' controls to the list routines. Button handlers are found by control name
 * through buttonClicks(), while the constructor hooks List8's click directly.
 */
#include "sidepanels.h"

#include "failure.h"
#include "listbox.h"
#include "listtools.h"
#include "messagebox.h"

namespace quorvane {

using namespace Qt::StringLiterals;

SidePanels::SidePanels(const Context& context)
    : m_context(context) {
    // The handler captures this, so List8 must raise no click after this object is destroyed.
    m_context.List8.setClickHandler([this] { List8_Click(); });
}

const ButtonClicks<SidePanels>& SidePanels::buttonClicks() {
    static const ButtonClicks<SidePanels> clicks{
        {u"Command18"_s, &SidePanels::Command18_Click},
        {u"Command22"_s, &SidePanels::Command22_Click},
        {u"Command23"_s, &SidePanels::Command23_Click},
    };
    return clicks;
}

void SidePanels::Command18_Click() {
    ListTools::AddHorizontalScrollBar(m_context.List7);
}

void SidePanels::List8_Click() {
    const QString text = m_context.List8.List(m_context.List8.ListIndex());
    // The four texts differ, so at most one message appears: item "1" shows " you clicked 1 ", and
    // an item outside this set shows nothing.
    for (const char* item : {"0", "1", "2", "whuzup"}) {
        if (text == QLatin1String(item))
            m_context.messageBox.show(u" you clicked "_s + text + u' ', MessageBox::OkOnly);
    }
}

// The fillers stop where a list is full; what they added before stays.
void SidePanels::Command22_Click() {
    try {
        ListTools::add1(m_context.List9);
    } catch (const Failure&) {
    }
}

void SidePanels::Command23_Click() {
    try {
        ListTools::add2(m_context.List10, u"WHATEVERHERE"_s);
    } catch (const Failure&) {
    }
}

} // namespace quorvane
