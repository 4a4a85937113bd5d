/*
 * Copies items from List5 to List6, by drag and drop or by a search for Text5's text, and takes
 * them out of List6 again. A drag carries only text, which the drop turns back into items with the
 * help of List5. Both ways in end in copy(), and the double click and the key share one removal
 * loop.
 */
#include "listtolistpanel.h"

#include "listbox.h"
#include "panelrules.h"

#include <QMimeData>

namespace quorvane {

using namespace Qt::StringLiterals;

namespace {

constexpr int deleteKey = 46;

} // namespace

ListToListPanel::ListToListPanel(const PanelSetup& setup)
    : Panel(setup)
    , m_context{.List5 = named<ListBox>(u"List5"_s),
                .List6 = named<ListBox>(u"List6"_s),
                .Text5 = named<TextBox>(u"Text5"_s)} {
    on(m_context.List5, &ListBox::OLEStartDrag, &ListToListPanel::List5_OLEStartDrag);
    on(m_context.List6, &ListBox::OLEDragDrop, &ListToListPanel::List6_OLEDragDrop);
    on(m_context.List6, &ListBox::DblClick, &ListToListPanel::List6_DblClick);
    on(m_context.List6, &ListBox::KeyUp, &ListToListPanel::List6_KeyUp);
    CommandButton& select = named<CommandButton>(u"Command16"_s);
    on(select, &CommandButton::Click, &ListToListPanel::Command16_Click);
    pressOnEnter(m_context.Text5, select);
    onClick(u"Command19"_s, &ListToListPanel::Command19_Click);
}

QString ListToListPanel::dragPayload() const {
    return PanelRules::dragPayload(m_context.List5);
}

void ListToListPanel::copy(const QStringList& items) {
    m_context.List6.addItemsNotHeld(items);
}

void ListToListPanel::copyNamedItems(const QString& payload) {
    copy(PanelRules::itemsNamedBy(payload, m_context.List5));
}

void ListToListPanel::List5_OLEStartDrag(QMimeData* Data) {
    // Drops whatever formats the drag already carried, so that the payload text is all it holds.
    Data->clear();
    Data->setText(dragPayload());
}

void ListToListPanel::List6_OLEDragDrop(const QMimeData* Data) {
    // The payload is matched against List5 as it stands at the drop, not as it was when the drag
    // began.
    copyNamedItems(Data->text());
}

void ListToListPanel::Command16_Click() {
    copy(PanelRules::searchMatches(m_context.List5, m_context.Text5.Text(), &m_context.List6));
}

// Yields before every step, so other events may change List6 meanwhile: the index is checked
// against the count as it is after each yield.
void ListToListPanel::removeSelectedFromList6() {
    ListBox& list6 = m_context.List6;
    // An empty list returns without yielding; the loop below yields once before its first check.
    if (list6.ListCount() == 0)
        return;
    int i = 0;
    do {
        services().yield.DoEvents();
        if (i >= list6.ListCount())
            break;
        const auto index = static_cast<ListBox::Index>(i);
        // A removal moves the next row into this index, so i advances only past a row that stays.
        // With A and B selected in A, B, C, row 0 is removed twice, then C is passed and i = 1
        // meets the count of 1.
        if (list6.Selected(index))
            list6.RemoveItem(index);
        else
            ++i;
    } while (i < list6.ListCount());
}

void ListToListPanel::List6_DblClick() {
    removeSelectedFromList6();
}

void ListToListPanel::List6_KeyUp(int KeyCode, Qt::KeyboardModifiers) {
    if (KeyCode == deleteKey)
        removeSelectedFromList6();
}

void ListToListPanel::Command19_Click() {
    m_context.List6.Clear();
}

} // namespace quorvane
