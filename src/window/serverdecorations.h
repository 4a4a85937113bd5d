#pragma once

namespace quorvane {

// Whether the Wayland compositor the program talks to draws title bars for its windows when
// asked (it offers xdg-decoration, as KDE's, sway and others do; GNOME's and Weston do not).
// Qt asks for them by itself for every window that is not frameless. Asked on a connection of
// its own, once; false where it cannot tell (not built with libwayland-client, or a display
// handed over as a socket, which only Qt may use).
bool compositorDrawsTitleBars();

} // namespace quorvane
