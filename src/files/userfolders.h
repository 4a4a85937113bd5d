#pragma once

#include <QString>

namespace quorvane {

// The per-user folders by the XDG rules: the home is $HOME when that is an absolute path,
// otherwise the one the password database gives the effective user; a variable that is not an
// absolute path is ignored. Empty when there is no home to be had: nothing is to be written
// then, rather than somewhere in its place.
QString userHome();
QString userDataHome();  // $XDG_DATA_HOME, by default ~/.local/share
QString userStateHome(); // $XDG_STATE_HOME, by default ~/.local/state

} // namespace quorvane
