#pragma once

// The controls of a window without a screen. Each keeps what it is given; a button raises
// Click when pressed, a text box raises KeyPress for what type() types, a label remembers
// every caption it was given.

#include "control.h"
#include "failure.h"
#include "lettercase.h"
#include "listbox.h"

#include <QStringList>

namespace quorvane::test {

class MemoryTextBox final : public TextBox {
public:
    explicit MemoryTextBox(QString name, QString text = {})
        : m_name(std::move(name))
        , m_text(std::move(text)) {}
    QString Name() const override { return m_name; }
    QString Text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }

private:
    QString m_name;
    QString m_text;
};

// Value 0 cleared, 1 checked, 2 grayed; written with a blank in front.
class MemoryCheckBox final : public CheckBox {
public:
    explicit MemoryCheckBox(QString name, int value = 0)
        : m_name(std::move(name))
        , m_value(value) {}
    QString Name() const override { return m_name; }
    QString Value() const override { return QLatin1Char(' ') + QString::number(m_value); }
    void setValue(const QString& value) override {
        bool ok = false;
        const int v = value.trimmed().toInt(&ok);
        if (!ok || v < 0 || v > 2)
            throw Failure(Failure::InvalidPropertyValue);
        m_value = v;
    }
    int state() const { return m_value; }

private:
    QString m_name;
    int m_value;
};

class MemoryOptionButton final : public OptionButton {
public:
    explicit MemoryOptionButton(QString name, bool on = false)
        : m_name(std::move(name))
        , m_on(on) {}
    QString Name() const override { return m_name; }
    QString Value() const override {
        return m_on ? QStringLiteral("True") : QStringLiteral("False");
    }
    void setValue(const QString& value) override {
        const QString v = value.trimmed();
        if (equalIgnoringCase(v, QStringLiteral("True")) || v == QLatin1String("-1"))
            m_on = true;
        else if (equalIgnoringCase(v, QStringLiteral("False")) || v == QLatin1String("0"))
            m_on = false;
        else
            throw Failure(Failure::InvalidPropertyValue);
    }
    bool isOn() const { return m_on; }

private:
    QString m_name;
    bool m_on;
};

class MemoryComboBox final : public ComboBox {
public:
    explicit MemoryComboBox(QString name)
        : m_name(std::move(name)) {}
    QString Name() const override { return m_name; }
    QString Text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }
    int ListCount() const override { return static_cast<int>(m_items.size()); }
    QString List(int i) const override { return m_items.value(i); }
    void Clear() override { m_items.clear(); }
    // Holds as many items as a list box, and refuses the next one the same way.
    void AddItem(const QString& item) override {
        if (m_items.size() >= ListBox::MaxCount)
            throw Failure(Failure::ListFull);
        m_items.append(item);
    }

private:
    QString m_name;
    QString m_text;
    QStringList m_items;
};

class MemoryCommandButton final : public CommandButton {
public:
    explicit MemoryCommandButton(QString name)
        : m_name(std::move(name)) {}
    QString Name() const override { return m_name; }

private:
    QString m_name;
};

class MemoryLabel final : public Label {
public:
    explicit MemoryLabel(QString name, QString caption = {})
        : m_name(std::move(name))
        , m_caption(std::move(caption)) {}
    QString Name() const override { return m_name; }
    QString Caption() const override { return m_caption; }
    void setCaption(const QString& caption) override {
        m_caption = caption;
        captions << caption;
    }

    // Every caption given, in order.
    QStringList captions;

private:
    QString m_name;
    QString m_caption;
};

// Types text into box as a user would: each character raises KeyPress, and lands in the box
// unless a listener dropped it (0) or changed it. Enter is 13 and types nothing.
inline void type(TextBox& box, const QString& text) {
    for (const QChar c : text) {
        qint16 KeyAscii = static_cast<qint16>(c.unicode());
        emit box.KeyPress(KeyAscii);
        if (KeyAscii != 0 && KeyAscii != 13)
            box.setText(box.Text() + QChar(static_cast<char16_t>(KeyAscii)));
    }
}

} // namespace quorvane::test
