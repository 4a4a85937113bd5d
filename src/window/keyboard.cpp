/*
 * Puts an event filter on each button so that an Enter press becomes a click. setUpKeyboard
 * reaches nested buttons too, but just those that exist when it is called, so it must run after
 * the controls are created.
 */
#include "keyboard.h"

#include <QKeyEvent>
#include <QPushButton>

namespace quorvane {

namespace {

bool isEnter(const QKeyEvent& key) {
    // Shift and the keypad's Enter still mean Enter; with Ctrl, Alt or Meta it is a shortcut.
    const Qt::KeyboardModifiers others =
        key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && others == 0;
}

class EnterPresses final : public QObject {
public:
    // The button is the parent and deletes the filter with itself, so the reference cannot outlive
    // it.
    explicit EnterPresses(QPushButton& button)
        : QObject(&button)
        , m_button(button) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_button || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isEnter(*key))
            return false;
        // Repeats from a held key are swallowed without a click; returning true keeps the event
        // from the button's own handling.
        if (!key->isAutoRepeat())
            m_button.click();
        return true;
    }

private:
    QPushButton& m_button;
};

} // namespace

void pressOnEnter(QPushButton& button) {
    button.installEventFilter(new EnterPresses(button));
}

void setUpKeyboard(QWidget& window) {
    for (QPushButton* button : window.findChildren<QPushButton*>())
        pressOnEnter(*button);
}

} // namespace quorvane
