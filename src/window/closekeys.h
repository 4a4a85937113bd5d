#pragma once

class QWidget;

namespace quorvane {

// Ctrl+Q and Ctrl+W close the window as the window manager's close button does: the window gets
// the same close event, and the program ends once it is closed.
void closeOnCtrlQAndW(QWidget& window);

} // namespace quorvane
