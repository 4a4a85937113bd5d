#pragma once

#include "form.h"
#include "recoveryfile.h"

#include <QHash>

namespace quorvane::test {

// A window's whole state (every list with its selection, current item and extent, every text
// box) as one number, for telling states apart.
inline size_t stateHash(const Form& window) {
    return qHash(RecoveryFile::encode(window, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)));
}

} // namespace quorvane::test
