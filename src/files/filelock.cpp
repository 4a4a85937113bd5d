#include "filelock.h"

#include <cerrno>
#include <fcntl.h>
#include <QByteArray>
#include <QElapsedTimer>
#include <time.h>
#include <unistd.h>

namespace quorvane {

namespace {

// A file system that keeps no locks (some network and FUSE ones) cannot serialise anything;
// its files are still saved, as they were before locks.
bool setLock(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return true;
    return errno == ENOLCK || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP;
}

} // namespace

bool tryLockFile(int fd) {
    return setLock(fd);
}

// Polled rather than F_OFD_SETLKW: a blocking wait cannot be bounded without a signal.
bool lockFile(int fd, int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    long pause = 1; // ms, doubling up to 50
    for (;;) {
        if (setLock(fd))
            return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return false;
        if (waited.elapsed() >= milliseconds) {
            errno = EBUSY;
            return false;
        }
        const timespec nap{0, pause * 1000000};
        ::nanosleep(&nap, nullptr);
        pause = pause < 50 ? pause * 2 : 50;
    }
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int openRegularFile(int folder, const char* name, const struct stat* expected) {
    const int path = ::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (path < 0)
        return -1;
    struct stat st {};
    if (::fstat(path, &st) != 0 || !S_ISREG(st.st_mode) ||
        (expected != nullptr && !sameFile(st, *expected))) {
        ::close(path);
        errno = S_ISLNK(st.st_mode) ? ELOOP : EINVAL;
        return -1;
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(path);
    const int fd = ::open(self.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    const int error = errno;
    ::close(path);
    errno = error;
    return fd;
}

} // namespace quorvane
