#include "keyboard.h"

#include <QKeyEvent>
#include <QLineEdit>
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
    explicit EnterPresses(QPushButton& button)
        : QObject(&button)
        , m_button(button) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &m_button || event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isEnter(*key))
            return false;
        if (!key->isAutoRepeat())
            m_button.click();
        return true;
    }

private:
    QPushButton& m_button;
};

template <class W> W* child(QWidget& window, const char* name) {
    W* found = window.findChild<W*>(QLatin1String(name));
    Q_ASSERT_X(found != nullptr, "setUpKeyboard", name);
    return found;
}

} // namespace

void pressOnEnter(QPushButton& button) {
    button.installEventFilter(new EnterPresses(button));
}

void submitOnEnter(QLineEdit& edit, QPushButton& button) {
    QObject::connect(&edit, &QLineEdit::returnPressed, &button, &QPushButton::click);
}

void setUpKeyboard(QWidget& window) {
    for (QPushButton* button : window.findChildren<QPushButton*>())
        pressOnEnter(*button);
    static const struct {
        const char* edit;
        const char* button;
    } submits[] = {{"Text5", "Command16"}, {"Text3", "Command11"}, {"Text4", "Command11"}};
    for (const auto& submit : submits) {
        auto* edit = child<QLineEdit>(window, submit.edit);
        auto* button = child<QPushButton>(window, submit.button);
        if (edit != nullptr && button != nullptr)
            submitOnEnter(*edit, *button);
    }
}

} // namespace quorvane
