#pragma once

#include "yield.h"

#include <functional>
#include <QList>

namespace quorvane::test {

// DoEvents without an event loop, standing for whatever the user did meanwhile: call k runs
// step k of the script (an empty step, or none left, does nothing), then the action, which
// is told the call's number.
class ScriptedYield final : public Yield {
public:
    int calls = 0;
    QList<std::function<void()>> script;
    std::function<void(int call)> action;

    void DoEvents() override {
        ++calls;
        if (!script.isEmpty()) {
            const std::function<void()> step = script.takeFirst();
            if (step)
                step();
        }
        if (action)
            action(calls);
    }
};

} // namespace quorvane::test
