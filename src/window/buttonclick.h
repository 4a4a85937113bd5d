#pragma once

#include <QString>
#include <vector>

namespace quorvane {

// A button of the window and the panel handler its Click runs; each panel lists its own, and
// the window connects them.
template <class Panel> struct ButtonClick {
    QString button;
    void (Panel::*click)();
};

template <class Panel> using ButtonClicks = std::vector<ButtonClick<Panel>>;

} // namespace quorvane
