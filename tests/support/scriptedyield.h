#pragma once

#include "yield.h"

#include <functional>
#include <QList>

namespace quorvane::test {

// DoEvents without an event loop: call k runs step k of the script (an empty step, or none
// left, does nothing), standing for whatever the user did meanwhile.
class ScriptedYield final : public Yield {
public:
    int calls = 0;
    QList<std::function<void()>> script;

    void DoEvents() override {
        ++calls;
        if (script.isEmpty())
            return;
        const std::function<void()> step = script.takeFirst();
        if (step)
            step();
    }
};

} // namespace quorvane::test
