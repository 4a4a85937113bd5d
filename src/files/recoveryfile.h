#pragma once

#include "listsnapshot.h"

#include <optional>
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <vector>

namespace quorvane {

class Form;

// The recovery copy of a window: every text box and every list with its items, their
// selection, the current item and the horizontal extent, and when it was taken. A file of its
// own kind rather than a form-state file, which keeps neither selections nor extents.
//
// Little-endian binary: the magic line, a version, the time (ms since the epoch, UTC) and the
// number of records; each record its kind (1 text box, 2 list) and name, then a text box's
// text, or a list's item count, current item, extent and items (a flag byte: 1 selected,
// 2 UTF-16; the length; the characters, 8-bit or UTF-16); last, a 64-bit hash of all before
// it. Whatever does not read back whole, for this window's controls and within a list's
// limits, is no recovery copy at all: a damaged file restores nothing.
struct RecoveryState {
    struct Text {
        QString name;
        QString text;
    };
    struct List {
        QString name;
        ListSnapshot state;
    };
    QDateTime written;
    std::vector<Text> texts;
    std::vector<List> lists;

    int items() const;
};

namespace RecoveryFile {

QByteArray encode(const Form& window, const QDateTime& written);
// Nothing unless bytes are a whole recovery copy of window's controls.
std::optional<RecoveryState> decode(QByteArrayView bytes, const Form& window);
// Puts every text and list back exactly, each list as one restore.
void apply(const RecoveryState& state, const Form& window);

} // namespace RecoveryFile
} // namespace quorvane
