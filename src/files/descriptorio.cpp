/*
 * Repeats ::write, ::pwrite or ::read until all bytes have moved, going on after a signal
 * interrupts a call; when false comes back, errno holds the cause.
 */
#include "descriptorio.h"

#include <cerrno>
#include <unistd.h>

namespace quorvane {

bool writeAll(int fd, QByteArrayView bytes, off_t offset) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const char* from = bytes.data() + done;
        const size_t left = static_cast<size_t>(bytes.size() - done);
        const ssize_t wrote =
            offset < 0 ? ::write(fd, from, left) : ::pwrite(fd, from, left, offset + done);
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A zero return sets no errno and could repeat forever, so it is reported as a full disk.
        if (wrote == 0) {
            errno = ENOSPC;
            return false;
        }
        done += wrote;
    }
    return true;
}

bool readAll(int fd, QByteArray& into) {
    into.clear();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // What was read so far stays in into.
            return false;
        }
        if (got == 0)
            return true;
        into.append(buffer, got);
    }
}

} // namespace quorvane
