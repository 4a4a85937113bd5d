#pragma once

#include <QString>

namespace quorvane::ListTools {

// Whether path names an ordinary file. The file-name part of path may hold the wildcards "*"
// (any run of characters) and "?" (one character), matched case-sensitively; then the answer
// is whether at least one ordinary file in that folder fits. The folder part is taken
// literally. Not ordinary: folders, hidden files (names beginning with ".") and system files
// (anything that is not a regular file: FIFOs, sockets, devices, dangling links). A symbolic
// link to a regular file counts as a regular file.
bool FileExists(const QString& path);

// The same for one name, taken literally: a regular file whose name does not begin with ".".
bool isOrdinaryFile(const QString& path);

} // namespace quorvane::ListTools
