#pragma once

#include <QString>

namespace quorvane {

// The folder for the form-state file. The program's directory is the natural place, but an
// installed program lives in a folder the user cannot write (/usr/bin); its state then goes to
// the user's data folder, which may not exist yet.
//
// Returns programDirectory when it is a folder the user may write, and otherwise the
// application's writable data location (QStandardPaths::AppDataLocation).
QString stateFolder(const QString& programDirectory);

// Creates folder and any missing parents; true when the folder exists afterwards.
bool ensureFolder(const QString& folder);

} // namespace quorvane
