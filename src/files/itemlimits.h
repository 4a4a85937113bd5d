#pragma once

#include <QtGlobal>

namespace quorvane {

// The longest item a load takes, in UTF-16 code units: a field (or a form-state line) longer
// than this is not loaded, so that one endless line cannot fill the memory. Text boxes take
// texts of up to this length, so a form-state round trip keeps every text a load can give.
inline constexpr qsizetype MaxItemLength = 65'536;

// After a list is full, a load reads on this many bytes at most to count the items it could
// not take; past that it says "more than".
inline constexpr qint64 CountAfterFullBytes = 16 * 1024 * 1024;

// A file is read to its end whatever size it gives (a file of /proc gives 0), but at most this
// many bytes past the size it had when opened, so that a file that grows meanwhile cannot keep
// a load going.
inline constexpr qint64 ReadPastSizeBytes = 16 * 1024 * 1024;

// How much of a file decides whether it is UTF-8: the whole file when it is smaller.
inline constexpr qint64 EncodingWindowBytes = 16 * 1024 * 1024;

} // namespace quorvane
