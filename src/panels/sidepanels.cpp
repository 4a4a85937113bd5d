/*
 * Connects three buttons and the clicks of List8 to handlers that each work on one list. The
 * constructor looks the four lists up by name first, since the connection for List8 needs the
 * control itself. The handlers share nothing but these references, and the two fillers swallow a
 * Failure so that it does not leave the event.
 */
#include "sidepanels.h"

#include "failure.h"
#include "listbox.h"
#include "listtools.h"
#include "messagebox.h"

namespace quorvane {

using namespace Qt::StringLiterals;

SidePanels::SidePanels(const PanelSetup& setup)
    : Panel(setup)
    , m_context{.List7 = named<ListBox>(u"List7"_s),
                .List8 = named<ListBox>(u"List8"_s),
                .List9 = named<ListBox>(u"List9"_s),
                .List10 = named<ListBox>(u"List10"_s)} {
    onClick(u"Command18"_s, &SidePanels::Command18_Click);
    on(m_context.List8, &ListBox::Click, &SidePanels::List8_Click);
    onClick(u"Command22"_s, &SidePanels::Command22_Click);
    onClick(u"Command23"_s, &SidePanels::Command23_Click);
}

void SidePanels::Command18_Click() {
    ListTools::AddHorizontalScrollBar(m_context.List7);
}

void SidePanels::List8_Click() {
    const QString text = m_context.List8.List(m_context.List8.ListIndex());
    // The whole text must match, letter case included: "whuzup" brings up a message, "Whuzup" does
    // not. The four texts differ, so one click shows at most one box.
    for (const char* item : {"0", "1", "2", "whuzup"}) {
        if (text == QLatin1String(item))
            services().messageBox.show(u" you clicked "_s + text + u' ', MessageBox::OkOnly);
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
