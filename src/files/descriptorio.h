#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <sys/types.h>

namespace quorvane {

// Whole reads and writes on a file descriptor. A write that the kernel cut short goes on where
// it stopped; the call after a short write says why (ENOSPC, EFBIG), which errno then holds.
// With an offset the write goes there (pwrite), otherwise at the descriptor's position.
bool writeAll(int fd, QByteArrayView bytes, off_t offset = -1);
// From the descriptor's position to the end.
bool readAll(int fd, QByteArray& into);

} // namespace quorvane
