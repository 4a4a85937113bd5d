#pragma once

#include "clipboard.h"

#include <QStringList>

namespace quorvane::test {

// Remembers every text put on it, in order.
class MemoryClipboard final : public Clipboard {
public:
    void setText(const QString& text) override { texts << text; }
    QStringList texts;
};

} // namespace quorvane::test
