#pragma once

#include <QString>

namespace quorvane {

// The system clipboard: cleared, then given plain text.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
};

} // namespace quorvane
