#include "qttextbox.h"

#include "itemlimits.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>

namespace quorvane {

QtTextBox::QtTextBox(const QString& name, QLineEdit* widget)
    : m_name(name)
    , m_widget(widget) {
    m_widget->setObjectName(name);
    // Qt's default of 32,767 characters would cut longer texts that a form-state load gives.
    m_widget->setMaxLength(int(MaxItemLength));
    m_widget->setCursorPosition(0);
    m_widget->installEventFilter(this);
}

QString QtTextBox::Text() const {
    return m_widget->text();
}

// The box shows the start of a text too long for it, not its end.
void QtTextBox::setText(const QString& text) {
    m_widget->setText(text);
    m_widget->setCursorPosition(0);
}

bool QtTextBox::eventFilter(QObject* watched, QEvent* event) {
    // Nothing acts on the release of an Enter that a handler took, and a release the line
    // edit ignores climbs through every frame around it.
    if (watched == m_widget && event->type() == QEvent::KeyRelease && m_takenKey != 0 &&
        static_cast<QKeyEvent*>(event)->key() == m_takenKey) {
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
            m_takenKey = 0;
        return true;
    }
    if (watched != m_widget || event->type() != QEvent::KeyPress ||
        !isSignalConnected(QMetaMethod::fromSignal(&TextBox::KeyPress)))
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Tab moves the focus and keys without a character (arrows, F keys) type nothing.
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->text().isEmpty())
        return QObject::eventFilter(watched, event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const qint16 typed = enter ? qint16(13) : static_cast<qint16>(key->text().front().unicode());
    qint16 KeyAscii = typed;
    emit KeyPress(KeyAscii);
    if (KeyAscii == typed)
        return false;
    if (KeyAscii != 0)
        m_widget->insert(QString(QChar(static_cast<char16_t>(KeyAscii))));
    if (enter)
        m_takenKey = key->key();
    return true;
}

} // namespace quorvane
