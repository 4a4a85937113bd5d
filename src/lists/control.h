#pragma once

#include <QObject>
#include <QString>

namespace quorvane {

enum class ControlKind { TextBox, CheckBox, OptionButton, ListBox, ComboBox, Other };

// Any control of a window as the window-wide routines see it: a name and a kind. Code that
// needs more tests the kind and casts to the matching interface. A control raises its events
// as Qt signals, named as the event (Click, KeyPress), so any number of listeners hear them.
class Control : public QObject {
    Q_OBJECT
public:
    virtual QString Name() const = 0;
    virtual ControlKind kind() const = 0;

    template <class T> T* as() { return kind() == T::Kind ? static_cast<T*>(this) : nullptr; }
};

// A command button, label, frame or dialog component: only its name matters to the routines.
class PlainControl : public Control {
    Q_OBJECT
public:
    explicit PlainControl(QString name)
        : m_name(std::move(name)) {}
    QString Name() const override { return m_name; }
    ControlKind kind() const override { return ControlKind::Other; }

private:
    QString m_name;
};

// A command button: a click by the user or by code raises Click.
class CommandButton : public Control {
    Q_OBJECT
public:
    ControlKind kind() const final { return ControlKind::Other; }
    // What a click on the button does.
    void press() { emit Click(); }

signals:
    void Click();
};

class Label : public Control {
    Q_OBJECT
public:
    ControlKind kind() const final { return ControlKind::Other; }
    virtual QString Caption() const = 0;
    virtual void setCaption(const QString& caption) = 0;
};

// Writing Text raises nothing; only typed characters raise KeyPress.
class TextBox : public Control {
    Q_OBJECT
public:
    static constexpr ControlKind Kind = ControlKind::TextBox;
    ControlKind kind() const final { return Kind; }
    virtual QString Text() const = 0;
    virtual void setText(const QString& text) = 0;

signals:
    // A typed character's code (13 for Enter), before the box acts on it: a listener may
    // change it, and 0 drops the key.
    void KeyPress(qint16& KeyAscii);
};

// Value is read as text and set from text; a text the control cannot take throws Failure.
class CheckBox : public Control {
public:
    static constexpr ControlKind Kind = ControlKind::CheckBox;
    ControlKind kind() const final { return Kind; }
    virtual QString Value() const = 0;
    virtual void setValue(const QString& value) = 0;
};

class OptionButton : public Control {
public:
    static constexpr ControlKind Kind = ControlKind::OptionButton;
    ControlKind kind() const final { return Kind; }
    virtual QString Value() const = 0;
    virtual void setValue(const QString& value) = 0;
};

class ComboBox : public Control {
public:
    static constexpr ControlKind Kind = ControlKind::ComboBox;
    ControlKind kind() const final { return Kind; }
    virtual QString Text() const = 0;
    virtual void setText(const QString& text) = 0;
    virtual int ListCount() const = 0;
    virtual QString List(int i) const = 0;
    virtual void Clear() = 0;
    virtual void AddItem(const QString& item) = 0;
};

} // namespace quorvane
