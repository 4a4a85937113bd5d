#pragma once

// The rules of the window's panels that need no screen: what a drag from one list carries and
// which items a drop of it names, the search of one list, the text a list gives the clipboard,
// and how one list follows the current item of another.

#include <QString>
#include <QStringList>

namespace quorvane {

class ListBox;

namespace PanelRules {

// The indices of source's selected items, ascending, joined by "|".
QString dragPayload(const ListBox& source);
// The source items a payload names, in the payload's order. A piece that is not a decimal
// index of a source item (empty, a word, a sign, out of range) names nothing, so text dragged
// in from elsewhere names nothing.
QStringList itemsNamedBy(const QString& payload, const ListBox& source);
// The non-empty items of source that hold wanted, ignoring letter case, in list order; with
// heldBy, less those that heldBy holds already (ignoring case), which a copy into it would
// pass over, so that no string is made for them.
QStringList searchMatches(const ListBox& source, const QString& wanted, ListBox* heldBy = nullptr);
// Every item of list, joined by ",".
QString joinedItems(const ListBox& list);
// Makes item i of other current, as a click there would, where i is the current item of
// clicked. A shorter other list has no item i: other then keeps its current item.
void mirrorCurrentItem(const ListBox& clicked, ListBox& other);

} // namespace PanelRules
} // namespace quorvane
