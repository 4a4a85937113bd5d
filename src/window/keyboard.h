#pragma once

// The window's keys beyond Qt's own: Enter presses a focused button as Space does. (Which
// button Enter in a text box presses, each panel says itself.)

class QPushButton;
class QWidget;

namespace quorvane {

// Enter or Return on the focused button presses it (once, however long the key is held).
void pressOnEnter(QPushButton& button);

// The rule above for every button of the window.
void setUpKeyboard(QWidget& window);

} // namespace quorvane
