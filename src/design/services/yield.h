#pragma once

namespace quorvane {

// Lets waiting window events run (the loops that yield between steps call it).
class Yield {
public:
    virtual ~Yield() = default;
    virtual void DoEvents() = 0;
};

} // namespace quorvane
