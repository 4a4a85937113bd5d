#pragma once

#include "loadoutcome.h"

#include <QString>
#include <QStringView>

namespace quorvane {

class ListBox;
class Yield;

// The list file: one item a line, each line ended by CR LF, read back as comma-separated
// fields (FieldReader). None of these routines reports a failure: a file that cannot be
// written is left as it was, a file that cannot be read loads nothing, an item the list
// refuses is skipped. Loading adds to the items already in the list and stops once it is
// full; the outcome says how many items of the file were not loaded (see LoadOutcome).
namespace ListTools {

// Removed from every field that LoadList reads.
inline constexpr QStringView MailDomainSuffix = u"@mailbox.example";

// Writes the items of list to path; does nothing when path is empty.
void SaveList(const QString& path, const ListBox& list);
void SaveListToPath(const QString& path, const ListBox& list);
// Adds every field of the file with every MailDomainSuffix removed, ignoring case.
LoadOutcome LoadList(const QString& path, ListBox& list, Yield& yield);
// Adds every field of the file unchanged, yielding after each field is read and before it is
// added. A handler run by the yield may change the list; the load goes on adding to it.
LoadOutcome LoadListFromPath(const QString& path, ListBox& list, Yield& yield);

} // namespace ListTools
} // namespace quorvane
