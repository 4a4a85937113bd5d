/*
 * A Yield whose DoEvents returns at once, so nothing runs in between.
 */
#pragma once

#include "yield.h"

namespace quorvane::test {

class NoYield final : public Yield {
public:
    void DoEvents() override {}
};

} // namespace quorvane::test
