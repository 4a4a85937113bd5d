#pragma once

#include "control.h"

#include <vector>

namespace quorvane {

// A window's controls in creation order. The window owns the controls; this only lists them.
class Controls {
public:
    int Count() const { return static_cast<int>(m_controls.size()); }
    Control* at(int i) const { return m_controls.at(static_cast<std::size_t>(i)); }
    void add(Control* control) { m_controls.push_back(control); }

    auto begin() const { return m_controls.begin(); }
    auto end() const { return m_controls.end(); }

private:
    std::vector<Control*> m_controls;
};

} // namespace quorvane
