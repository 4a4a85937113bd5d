#pragma once

#include "form.h"
#include "memorycontrols.h"
#include "memorylistbox.h"

#include <memory>
#include <vector>

namespace quorvane::test {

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
        m_owned.push_back(std::move(control));
        return ref;
    }
    // Lists a control that something else owns.
    void addExisting(Control& control) { m_controls.add(&control); }
    MemoryListBox& addList(const QString& name, ListBox::Settings settings = {}) {
        return add<MemoryListBox>(name, settings, this);
    }

    QString Name() const override { return m_name; }
    const Controls& controls() const override { return m_controls; }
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

} // namespace quorvane::test
