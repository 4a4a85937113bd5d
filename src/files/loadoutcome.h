#pragma once

#include "messagebox.h"

#include <QString>

namespace quorvane {

// What a list-file or paired-list load could not take. The routines say nothing themselves;
// a window that shows the user what happened asks for the message.
struct LoadOutcome {
    // Items (or pairs) of the file that are not in the lists: those after a list got full,
    // and fields longer than MaxItemLength.
    int notLoaded = 0;
    // False when the load stopped counting before the end of a file too large to read on.
    bool countedAll = true;
    bool listFull = false;
    bool tooLong = false;

    // The text for the user, naming the file; empty when everything was loaded.
    QString message(const QString& path) const;
};

// One box after a load that could not take everything; nothing otherwise.
inline void reportLoad(const LoadOutcome& outcome, const QString& path, MessageBox& messages) {
    if (outcome.notLoaded > 0)
        messages.show(outcome.message(path), MessageBox::OkOnly);
}

} // namespace quorvane
