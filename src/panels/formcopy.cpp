/*
 * Builds a form from plain copies of a window's text boxes and lists, and later tells whether the
 * window still matches them. The constructor and stillHolds() both walk the window's controls in
 * order and skip the other kinds, so the two must agree on which kinds are kept.
 */
#include "formcopy.h"

#include "memorylistbox.h"

namespace quorvane {

namespace {

class KeptText final : public TextBox {
public:
    KeptText(QString name, QString text)
        : m_name(std::move(name))
        , m_text(std::move(text)) {}
    QString Name() const override { return m_name; }
    QString Text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }

private:
    QString m_name;
    QString m_text;
};

} // namespace

FormCopy::FormCopy(const Form& window)
    : m_name(window.Name())
    , m_twipsPerPixel(window.TwipsPerPixelX()) {
    for (Control* control : window.controls()) {
        std::unique_ptr<Control> copy;
        if (auto* box = control->as<TextBox>())
            copy = std::make_unique<KeptText>(box->Name(), box->Text());
        else if (auto* list = control->as<ListBox>())
            copy = copyOf(*list);
        if (!copy)
            continue;
        // m_controls holds the bare pointer and m_owned the object; moving the unique_ptr leaves
        // the object where it is, so the pointer stays valid.
        m_controls.add(copy.get());
        m_owned.push_back(std::move(copy));
    }
}

FormCopy::~FormCopy() = default;

float FormCopy::TextWidth(const QString& text) const {
    // Nothing that reads a snapshot measures; a width per character keeps the answer sane.
    return 90.0f * static_cast<float>(text.size());
}

std::unique_ptr<ListBox> FormCopy::copyOf(const ListBox& list) {
    auto copy = std::make_unique<MemoryListBox>(list.Name(), list.settings());
    copy->restore(list.snapshot());
    return copy;
}

bool FormCopy::stillHolds(const Form& window) const {
    auto kept = m_controls.begin();
    for (Control* control : window.controls()) {
        auto* box = control->as<TextBox>();
        auto* list = control->as<ListBox>();
        if (box == nullptr && list == nullptr)
            continue;
        // The kinds are compared first because the static_casts below rely on them.
        if (kept == m_controls.end() || (*kept)->kind() != control->kind() ||
            (*kept)->Name() != control->Name())
            return false;
        if (box != nullptr && static_cast<TextBox*>(*kept)->Text() != box->Text())
            return false;
        if (list != nullptr &&
            !static_cast<ListBox*>(*kept)->snapshot().sharesEverythingWith(list->snapshot()))
            return false;
        ++kept;
    }
    // Copies left over mean the window has lost a control: with three kept and the first two
    // matched, the loop finds no difference, and only this test answers false.
    return kept == m_controls.end();
}

} // namespace quorvane
