#pragma once

#include "controls.h"

namespace quorvane {

// A window as the routines see it: its name, its controls and the measuring services of its
// font and screen.
class Form {
public:
    virtual ~Form() = default;
    virtual QString Name() const = 0;
    virtual const Controls& controls() const = 0;
    // Width of text in the window's current font, in twips.
    virtual float TextWidth(const QString& text) const = 0;
    virtual float TwipsPerPixelX() const = 0;
};

} // namespace quorvane
