#pragma once

#include <optional>
#include <QString>

namespace quorvane::bench {

// The memory probes of the undo history, each run in a process of its own: the growth of the
// resident set, in bytes, over 100 steps ("history-ours") and over the same actions with plain
// Qt keeping what an undo stack of string lists keeps ("history-floor"); the same for 100
// Enter adds to a full list1 ("adds-ours", "adds-floor"). Nothing for another name.
std::optional<double> historyProbe(const QString& name, int n);

} // namespace quorvane::bench
