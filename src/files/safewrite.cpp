#include "safewrite.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray nameOf(const QByteArray& path) {
    return path.sliced(path.lastIndexOf('/') + 1);
}

QByteArray temporaryNameFor(const QByteArray& target) {
    return folderOf(target) + "/." + nameOf(target) + ".XXXXXX";
}

// A name as mkostemp would make from temporaryNameFor's pattern.
QByteArray randomTemporaryNameFor(const QByteArray& target) {
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = temporaryNameFor(target);
    for (qsizetype i = name.size() - 6; i < name.size(); ++i)
        name[i] = letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return name;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// A write that the kernel cut short goes on where it stopped; the call after a short write
// says why (ENOSPC, EFBIG), which is the reason to report.
bool writeAll(int fd, QByteArrayView bytes, off_t offset = -1) {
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
            return false;
        }
        if (got == 0)
            return true;
        into.append(buffer, got);
    }
}

// The kernel's protected-links rule: in a sticky folder that others may write, only links of
// the user or of the folder's owner are followed.
bool mayFollow(const QByteArray& link, const struct stat& linkStat) {
    struct stat folder {};
    if (::stat(folderOf(link).constData(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || linkStat.st_uid == ::geteuid() || linkStat.st_uid == folder.st_uid;
}

struct Part {
    QByteArray name;
    bool fromLink; // the part came out of a symbolic link
};

void prepend(QList<Part>& rest, const QByteArray& path, bool fromLink) {
    QList<Part> parts;
    for (const QByteArray& name : path.split('/')) {
        if (!name.isEmpty() && name != ".")
            parts.append({name, fromLink});
    }
    rest = parts + rest;
}

// Resolves every symbolic link in path ourselves, so that each one meets the protected-links
// rule (the kernel applies it only where the system enables it) and the replacement goes to
// the file itself. A missing last part is fine unless a link named it. Gives 0 or an errno.
int resolve(const QByteArray& path, QByteArray& resolved) {
    QByteArray prefix; // resolved so far, without a trailing "/"
    if (!path.startsWith('/')) {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) == nullptr)
            return errno;
        prefix = QByteArray(cwd) == "/" ? QByteArray() : QByteArray(cwd);
    }
    QList<Part> rest;
    prepend(rest, path, false);
    int hops = 0;
    while (!rest.isEmpty()) {
        const Part part = rest.takeFirst();
        if (part.name == "..") {
            prefix.truncate(std::max<qsizetype>(prefix.lastIndexOf('/'), 0));
            continue;
        }
        const QByteArray candidate = prefix + '/' + part.name;
        struct stat st {};
        if (::lstat(candidate.constData(), &st) != 0) {
            if (errno == ENOENT && rest.isEmpty() && !part.fromLink) {
                resolved = candidate;
                return 0;
            }
            return errno;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (!rest.isEmpty() && !S_ISDIR(st.st_mode))
                return ENOTDIR;
            prefix = candidate;
            continue;
        }
        if (++hops > 40)
            return ELOOP;
        if (!mayFollow(candidate, st))
            return EACCES;
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(candidate.constData(), buffer, sizeof buffer);
        if (length < 0)
            return errno;
        if (length == sizeof buffer)
            return ENAMETOOLONG;
        const QByteArray target(buffer, length);
        if (target.startsWith('/'))
            prefix.clear();
        prepend(rest, target, true);
    }
    resolved = prefix.isEmpty() ? QByteArrayLiteral("/") : prefix;
    return 0;
}

} // namespace

SafeWrite::~SafeWrite() {
    discard();
}

bool SafeWrite::fail(Stage stage, int error) {
    discard();
    m_stage = stage;
    m_error = error != 0 ? error : EIO;
    return false;
}

void SafeWrite::discard() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
    m_unnamed = false;
    m_target.clear();
    m_old.clear();
    m_inPlace = false;
}

// Names the complete unnamed temporary file beside the target, ready for the rename.
bool SafeWrite::giveName() {
    const QByteArray descriptor = "/proc/self/fd/" + QByteArray::number(m_fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = randomTemporaryNameFor(m_target);
        if (::linkat(AT_FDCWD, descriptor.constData(), AT_FDCWD, name.constData(),
                     AT_SYMLINK_FOLLOW) == 0) {
            m_temporary = name;
            m_unnamed = false;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

bool SafeWrite::begin(const QString& path) {
    discard();
    m_error = 0;
    m_stage = Stage::None;
    if (path.isEmpty())
        return fail(Stage::Open, ENOENT);

    QByteArray current;
    if (const int error = resolve(QFile::encodeName(path), current); error != 0)
        return fail(Stage::Open, error);
    struct stat st {};
    const bool exists = ::lstat(current.constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        return fail(Stage::Open, errno);
    if (exists) {
        if (!S_ISREG(st.st_mode))
            return fail(Stage::Open, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        if (::faccessat(AT_FDCWD, current.constData(), W_OK, AT_EACCESS) != 0)
            return fail(Stage::Open, errno);
    }
    m_target = current;

    const bool ownSingleName = !exists || (st.st_nlink == 1 && st.st_uid == ::geteuid());
    if (ownSingleName) {
        // Unnamed until it is complete, so that a save killed while it writes leaves nothing.
        QByteArray temporary;
        int fd = ::open(folderOf(current).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
            temporary = temporaryNameFor(current);
            fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        }
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = temporary;
            m_unnamed = temporary.isEmpty();
            const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~currentUmask());
            if (::fchmod(fd, mode) != 0)
                return fail(Stage::Open, errno);
            struct stat made {};
            // A group that cannot be kept makes this a write in place.
            if (!exists || (::fstat(fd, &made) == 0 && made.st_gid == st.st_gid) ||
                ::fchown(fd, uid_t(-1), st.st_gid) == 0)
                return true;
            ::close(m_fd);
            m_fd = -1;
            ::unlink(m_temporary.constData());
            m_temporary.clear();
        } else if (!exists || (errno != EACCES && errno != EPERM)) {
            return fail(Stage::Open, errno);
        }
    }

    // In place: the old content is read first, so that a failed write can put it back.
    const int fd = ::open(current.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(Stage::Open, errno);
    m_fd = fd;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        return fail(Stage::Open, errno);
    if (!S_ISREG(opened.st_mode) || opened.st_ino != st.st_ino || opened.st_dev != st.st_dev)
        return fail(Stage::Open, EINVAL);
    if (!readAll(fd, m_old))
        return fail(Stage::Open, errno);
    m_inPlace = true;
    m_target = current;
    return true;
}

bool SafeWrite::commit(QByteArrayView bytes) {
    if (m_fd < 0)
        return fail(Stage::Write, EBADF);
    const bool done = m_inPlace ? commitInPlace(bytes) : commitByRename(bytes);
    if (done)
        discard();
    return done;
}

bool SafeWrite::commitByRename(QByteArrayView bytes) {
    if (!writeAll(m_fd, bytes) || ::fsync(m_fd) != 0)
        return fail(Stage::Write, errno);
    if (m_unnamed && !giveName())
        return fail(Stage::Write, errno);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(Stage::Write, errno);
    if (::rename(m_temporary.constData(), m_target.constData()) != 0)
        return fail(Stage::Write, errno);
    m_temporary.clear();
    // The new name lasts once the folder is synced too; the content already does.
    const int folder = ::open(folderOf(m_target).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

bool SafeWrite::commitInPlace(QByteArrayView bytes) {
    if (writeAll(m_fd, bytes, 0) && ::ftruncate(m_fd, static_cast<off_t>(bytes.size())) == 0 &&
        ::fsync(m_fd) == 0)
        return true;
    const int error = errno;
    // The old bytes fit where they were, so putting them back needs no new room.
    writeAll(m_fd, m_old, 0);
    ::ftruncate(m_fd, static_cast<off_t>(m_old.size()));
    ::fsync(m_fd);
    return fail(Stage::Write, error);
}

bool SafeWrite::write(const QString& path, QByteArrayView bytes) {
    SafeWrite file;
    return file.begin(path) && file.commit(bytes);
}

} // namespace quorvane
