#pragma once

#include <QString>

namespace quorvane {

// The folder for the form-state file and the dialogs' start. It is the program's own folder,
// unless the program runs from its installed location: a package or `cmake --install` puts it
// in a folder that is the system's (a package purge would leave a file there), so its state
// goes to the user's data folder (XDG_DATA_HOME/Quorvane, by default ~/.local/share/Quorvane),
// for root as well. A relative XDG_DATA_HOME is ignored; without HOME the home is the password
// database's; with no home at all the answer is empty. Nothing is created to find out.
QString stateFolder(const QString& programDirectory);

// Whether programDirectory is the program folder of an installed layout: the installed desktop
// entry lies where the install puts it relative to the program.
bool isInstalledLocation(const QString& programDirectory);

// Creates folder and any missing parents; true when the folder exists afterwards.
bool ensureFolder(const QString& folder);

} // namespace quorvane
