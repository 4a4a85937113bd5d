#pragma once

#include "messagebox.h"
#include "rollbackjournal.h"

namespace quorvane {

// The box the program shows after its greeting when the start found saves that a kill cut
// short: it names every file put back to its content before that save, and every journal that
// could not be used and was moved aside (with where it lies). Nothing is shown when there was
// nothing of either.
void reportRecovery(const RollbackJournal::Recovery& recovery, MessageBox& messages);

} // namespace quorvane
