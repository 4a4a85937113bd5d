#pragma once

#include "form.h"

#include <memory>
#include <vector>

namespace quorvane {

class ListBox;

// What a window's text boxes and lists hold at one moment, as a window of copies that a write
// can read on another thread while the window goes on changing. A list's copy shares the
// list's runs (a pointer a run), so taking one is cheap at any size; a copy that reads its
// items keeps its own place in them, so no read touches the window's lists. Other controls are
// left out: they hold nothing a file keeps. Taken and destroyed on the window's thread.
class FormCopy final : public Form {
public:
    explicit FormCopy(const Form& window);
    ~FormCopy() override;
    FormCopy(const FormCopy&) = delete;
    FormCopy& operator=(const FormCopy&) = delete;

    QString Name() const override { return m_name; }
    const Controls& controls() const override { return m_controls; }
    float TextWidth(const QString& text) const override;
    float TwipsPerPixelX() const override { return m_twipsPerPixel; }

    // The copy of one list on its own, for the saves of a single list.
    static std::unique_ptr<ListBox> copyOf(const ListBox& list);

    // Whether the window still holds what this holds: cheap where nothing changed (the same
    // runs, texts and current items); after a change that was undone it may say no.
    bool stillHolds(const Form& window) const;

private:
    QString m_name;
    float m_twipsPerPixel;
    Controls m_controls;
    std::vector<std::unique_ptr<Control>> m_owned;
};

} // namespace quorvane
