/*
 * Lets a long-running caller process Qt's pending events, then continue.
 */
#pragma once

#include "yield.h"

#include <QCoreApplication>

namespace quorvane {

class QtYield final : public Yield {
public:
    void DoEvents() override { QCoreApplication::processEvents(); }
};

} // namespace quorvane
