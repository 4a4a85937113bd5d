#pragma once

// The window's keys beyond Qt's own: Enter presses a focused button as Space does, Enter in a
// text box runs the button that acts on its text, and the window starts in the text box where
// typing is the first thing to do rather than on a button that deletes.

class QLineEdit;
class QPushButton;
class QWidget;

namespace quorvane {

// Enter or Return on the focused button presses it (once, however long the key is held).
void pressOnEnter(QPushButton& button);

// Enter or Return in the text box presses the button.
void submitOnEnter(QLineEdit& edit, QPushButton& button);

// The rules above for every button of the window, Enter in Text5 for "select", in Text3 and
// Text4 for "add both", and the first focus in Text1. Text1 keeps its own Enter.
void setUpKeyboard(QWidget& window);

} // namespace quorvane
