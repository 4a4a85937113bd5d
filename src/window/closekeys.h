#pragma once

class QWidget;

namespace quorvane {

// Ctrl+Q and Ctrl+W close the window as the window manager's close button does: the window gets
// the same close event, and the program ends once it is closed. With a message box or file
// dialog of the window open, the keys close it as its own close button would (a box answers
// its safest button, a file dialog chooses nothing) and then the window.
void closeOnCtrlQAndW(QWidget& window);

} // namespace quorvane
