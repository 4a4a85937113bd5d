#pragma once

#include "loadoutcome.h"

#include <QString>

namespace quorvane {

class ListBox;

// The paired-list file: line i holds item i of the left list, ":" and item i of the right
// list. Neither routine yields or reports a failure; loading adds to the items already in
// both lists.
namespace ListTools {

// One line for every item of left; a right list that is shorter gives empty right halves,
// right items beyond the length of left are not written.
void SaveTwoLists(const ListBox& left, const ListBox& right, const QString& path);
// When FileExists(path), adds the pair of every field of the file that holds one, in any of
// the notations "l:r", "l-r", "l=r", "l·r" and "]-[l=r]-[". Stops once either list is full;
// the outcome counts the pairs not loaded.
LoadOutcome LoadTwoLists(ListBox& left, ListBox& right, const QString& path);

} // namespace ListTools
} // namespace quorvane
