#pragma once

#include "control.h"

#include <functional>
#include <QObject>

class QLineEdit;

namespace quorvane {

// A text box over a QLineEdit. Writing Text raises nothing; only typed characters reach the
// KeyPress handler, before the line edit acts on them. It takes texts up to MaxItemLength.
class QtTextBox final : public QObject, public TextBox {
    Q_OBJECT
public:
    // The handler gets the character's code (13 for Enter) and may change it; 0 drops the key.
    using KeyPressHandler = std::function<void(qint16& KeyAscii)>;

    QtTextBox(const QString& name, QLineEdit* widget);

    QString Name() const override { return m_name; }
    QString Text() const override;
    void setText(const QString& text) override;

    QLineEdit* widget() const { return m_widget; }
    void setKeyPressHandler(KeyPressHandler handler) { m_keyPress = std::move(handler); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_name;
    QLineEdit* m_widget;
    KeyPressHandler m_keyPress;
};

} // namespace quorvane
