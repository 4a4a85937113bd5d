/*
 * Puts Qt widgets behind the CommandButton and Label interfaces: button clicks are forwarded as
 * presses, and caption calls go straight to the widget's text.
 */
#pragma once

#include "control.h"

#include <QLabel>
#include <QPushButton>

namespace quorvane {

// A command button over a QPushButton: a click on screen (mouse, Space, Enter) raises Click.
class QtCommandButton final : public CommandButton {
    Q_OBJECT
public:
    QtCommandButton(const QString& name, QPushButton* widget)
        : m_name(name) {
        // No pointer to the widget is kept; Qt drops the connection when either object is
        // destroyed.
        connect(widget, &QPushButton::clicked, this, &CommandButton::press);
    }
    QString Name() const override { return m_name; }

private:
    QString m_name;
};

class QtLabel final : public Label {
    Q_OBJECT
public:
    QtLabel(const QString& name, QLabel* widget)
        : m_name(name)
        , m_widget(widget) {}
    QString Name() const override { return m_name; }
    QString Caption() const override { return m_widget->text(); }
    void setCaption(const QString& caption) override { m_widget->setText(caption); }

private:
    QString m_name;
    // Not deleted here, and must be valid whenever the caption is used.
    QLabel* m_widget;
};

} // namespace quorvane
