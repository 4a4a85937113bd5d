#pragma once

namespace quorvane {

// Lets waiting window events run (the loops that yield between steps call it).
class Yield {
public:
    virtual ~Yield() = default;
    virtual void DoEvents() = 0;
};

class NoYield final : public Yield {
public:
    void DoEvents() override {}
};

} // namespace quorvane
