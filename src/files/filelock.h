#pragma once

#include <sys/stat.h>

namespace quorvane {

// Open-file-description locks (F_OFD_SETLK): held by one open file, seen by every process and
// every other open of the file, so that two saves in two windows, two programs or two threads
// of one program exclude each other; released when that open file is closed, also by a kill.

// An exclusive lock on the whole file, waiting up to milliseconds for whoever holds it; false
// with errno EBUSY when it stayed held.
bool lockFile(int fd, int milliseconds);
// The same without waiting.
bool tryLockFile(int fd);

// Opens the regular file name in folder for reading and writing without following a link and
// without the side effects an open of a device or FIFO has: the name is first opened as a
// path, its type and identity checked (against expected, unless null), then reopened through
// that descriptor. -1 with errno (EINVAL for anything but a regular file or another file).
int openRegularFile(int folder, const char* name, const struct stat* expected);

bool sameFile(const struct stat& a, const struct stat& b);

} // namespace quorvane
