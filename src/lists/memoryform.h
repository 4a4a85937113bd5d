/*
 * Keeps the state of a window and its controls in plain members, so code written against Form,
 * Controls and the control interfaces runs without a display. The check box and the option button
 * convert between their stored state and the strings callers read and write, and throw Failure
 * before changing anything when a string does not fit. The form builds controls and lists them in
 * its Controls, through which routines such as ClearAllLists reach them.
 */
#pragma once

#include "control.h"
#include "failure.h"
#include "form.h"
#include "lettercase.h"
#include "memorylistbox.h"

#include <memory>
#include <vector>

namespace quorvane {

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
        // Trimming takes off the blank that Value() puts in front, so a value read can be written
        // back: " 1" is stored as 1. An empty text fails the conversion and is refused like 3 or
        // -1.
        const int v = value.trimmed().toInt(&ok);
        if (!ok || v < 0 || v > 2)
            throw Failure(Failure::InvalidPropertyValue, QStringLiteral("Invalid property value"));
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
    // Takes what Value() returns, in any letter case, and also -1 for on and 0 for off; 1 is
    // refused. Turning one button on leaves the others as they are.
    void setValue(const QString& value) override {
        const QString v = value.trimmed();
        if (equalIgnoringCase(v, QStringLiteral("True")) || v == QLatin1String("-1"))
            m_on = true;
        else if (equalIgnoringCase(v, QStringLiteral("False")) || v == QLatin1String("0"))
            m_on = false;
        else
            throw Failure(Failure::InvalidPropertyValue, QStringLiteral("Invalid property value"));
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
    // An index outside the items gives an empty string, as value() checks the range.
    QString List(int i) const override { return m_items.value(i); }
    // Drops the items only; m_text stays.
    void Clear() override { m_items.clear(); }
    // Holds as many items as a list box, and refuses the next one the same way.
    void AddItem(const QString& item) override {
        if (m_items.size() >= ListBox::MaxCount)
            throw Failure(Failure::ListFull, QStringLiteral("The list is full (32767 items)"));
        m_items.append(item);
    }

private:
    QString m_name;
    QString m_text;
    QStringList m_items;
};

// A window without a screen, for tests and tools: it owns its controls and measures text as
// a fixed width per character.
class MemoryForm final : public Form {
public:
    explicit MemoryForm(QString name, float twipsPerChar = 90.0f, float twipsPerPixel = 15.0f)
        : m_name(std::move(name))
        , m_twipsPerChar(twipsPerChar)
        , m_twipsPerPixel(twipsPerPixel) {}

    template <class T, class... Args> T& add(Args&&... args) {
        auto control = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *control;
        m_controls.add(&ref);
        // Moving the pointer leaves the control at its address, so the returned reference and the
        // entry in m_controls stay good as m_owned grows.
        m_owned.push_back(std::move(control));
        return ref;
    }
    // Lists a control that something else owns.
    void addExisting(Control& control) { m_controls.add(&control); }
    // The list gets this form as its parent, so the form must stay in place while the list uses
    // it.
    MemoryListBox& addList(const QString& name, ListBox::Settings settings = {}) {
        return add<MemoryListBox>(name, settings, this);
    }

    QString Name() const override { return m_name; }
    const Controls& controls() const override { return m_controls; }
    // Counts UTF-16 units, so a surrogate pair is two wide. With the defaults, a nine-character
    // item and the blank AddHorizontalScrollBar appends measure 10 * 90 = 900 twips, which
    // twipsToExtent turns into 900 / 15 = 60 pixels.
    float TextWidth(const QString& text) const override {
        return m_twipsPerChar * static_cast<float>(text.size());
    }
    float TwipsPerPixelX() const override { return m_twipsPerPixel; }

private:
    QString m_name;
    float m_twipsPerChar;
    float m_twipsPerPixel;
    Controls m_controls;
    std::vector<std::unique_ptr<Control>> m_owned;
};

} // namespace quorvane
