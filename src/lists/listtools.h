#pragma once

#include <QString>

namespace quorvane {

class Control;
class Form;
class ListBox;

// The list routines. Each works only through the ListBox model and a window's Controls,
// keeps nothing between calls, shows nothing and never yields.
namespace ListTools {

// Removes every item whose text equals, character for character, that of an earlier item.
void KillDuplicates(ListBox& list);
// Removes every selected item.
void RemoveSelected(ListBox& list);
// Whether list is a list box holding an item equal to text, ignoring case. An empty text or a
// missing list is never contained.
bool ListContains(Control* list, const QString& text);
// Empties every list box among the window's controls.
void ClearAllLists(const Form& window);
// Lets the list scroll sideways across the width of its longest item and one blank.
void AddHorizontalScrollBar(ListBox& list);
void add1(ListBox& list);
void add2(ListBox& list, const QString& text);

// The pixel count that AddHorizontalScrollBar sends for a width in twips.
int twipsToExtent(float twips, float twipsPerPixelX);

} // namespace ListTools
} // namespace quorvane
