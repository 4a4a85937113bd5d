#include "safewrite.h"

#include "descriptorio.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace quorvane {

namespace {

SafeWrite::TestHooks testHooks;

void step(const char* name) {
    if (testHooks.step != nullptr)
        testHooks.step(name);
}

constexpr int randomLength = 6;

bool isTemporaryNameOf(const QByteArray& entry, const QByteArray& name) {
    const QByteArray prefix = '.' + name + '.';
    if (entry.size() != prefix.size() + randomLength || !entry.startsWith(prefix))
        return false;
    return std::all_of(entry.begin() + prefix.size(), entry.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

QByteArray randomTemporaryNameFor(const QByteArray& name) {
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray temporary = '.' + name + '.';
    for (int i = 0; i < randomLength; ++i)
        temporary += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    return temporary;
}

// The names of a file's extended attributes (its ACL among them, as system.posix_acl_access);
// false when they cannot be listed. A file system without them has none.
template <typename List> bool attributeNames(List list, QList<QByteArray>& names) {
    names.clear();
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP;
        QByteArray buffer(size, Qt::Uninitialized);
        const ssize_t got = list(buffer.data(), size_t(buffer.size()));
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return false;
        for (const QByteArray& name : buffer.left(got).split('\0'))
            if (!name.isEmpty())
                names << name;
        return true;
    }
}

} // namespace

void SafeWrite::setTestHooks(const TestHooks& hooks) {
    testHooks = hooks;
}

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
    if (!m_temporary.isEmpty() && m_target.folder() >= 0)
        ::unlinkat(m_target.folder(), m_temporary.constData(), 0);
    m_temporary.clear();
    m_unnamed = false;
    if (m_syncFolder >= 0)
        ::close(m_syncFolder);
    m_syncFolder = -1;
    m_target.clear();
    m_old.clear();
    m_inPlace = false;
}

// Names the complete unnamed temporary file in the target's folder, ready for the rename.
bool SafeWrite::giveName() {
    const QByteArray descriptor = "/proc/self/fd/" + QByteArray::number(m_fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = randomTemporaryNameFor(m_target.name());
        if (::linkat(AT_FDCWD, descriptor.constData(), m_target.folder(), name.constData(),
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

// Removes the named temporary files of this file that killed saves left. One that a running
// save still writes is locked, and stays.
void SafeWrite::removeStaleTemporaries() {
    const int listing = ::openat(m_target.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (entries == nullptr) {
        if (listing >= 0)
            ::close(listing);
        return;
    }
    QList<QByteArray> stale;
    while (const dirent* entry = ::readdir(entries)) {
        if (isTemporaryNameOf(entry->d_name, m_target.name()))
            stale << QByteArray(entry->d_name);
    }
    ::closedir(entries);
    for (const QByteArray& name : stale) {
        const int fd = ::openat(m_target.folder(), name.constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1 &&
            opened.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(m_target.folder(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            ::unlinkat(m_target.folder(), name.constData(), 0);
        ::close(fd);
    }
}

// The temporary file for a replacement by rename, in the target's folder. A new file is made
// with 0666, so that the kernel gives it the umask and the folder's default ACL as any new
// file there; one that replaces a file starts closed to others and gets that file's identity.
bool SafeWrite::createTemporary(bool exists) {
    // A temporary file is locked while in use, so that the next save of the file can tell one
    // a killed save left (named from the start, or killed once named) from one in use.
    removeStaleTemporaries();
    const mode_t mode = exists ? 0600 : 0666;
    if (!testHooks.namedTemporary) {
        m_fd = ::openat(m_target.folder(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (m_fd >= 0) {
            m_unnamed = true;
            if (::flock(m_fd, LOCK_EX) == 0)
                return true;
            const int error = errno;
            ::close(m_fd);
            m_fd = -1;
            errno = error;
            return false;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = randomTemporaryNameFor(m_target.name());
        const int fd = ::openat(m_target.folder(), name.constData(),
                                O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        struct stat opened {};
        struct stat named {};
        const bool locked = ::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &opened) == 0;
        if (locked &&
            ::fstatat(m_target.folder(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
            m_fd = fd;
            m_temporary = name;
            return true;
        }
        // Another save took it for a stale one between its creation and the lock.
        const int error = errno;
        ::close(fd);
        if (!locked) {
            ::unlinkat(m_target.folder(), name.constData(), 0);
            errno = error;
            return false;
        }
    }
    errno = EEXIST;
    return false;
}

// Gives the temporary file the identity of the file it replaces: owner and group, mode, ACL
// and extended attributes, all checked afterwards. False when any of it cannot be carried.
bool SafeWrite::carryIdentity(const struct stat& st) {
    const bool root = ::geteuid() == 0;
    struct stat made {};
    if (::fstat(m_fd, &made) != 0)
        return false;
    if (made.st_gid != st.st_gid || made.st_uid != st.st_uid) {
        if (made.st_uid != st.st_uid && !root)
            return false;
        if (::fchown(m_fd, root ? st.st_uid : uid_t(-1), st.st_gid) != 0)
            return false;
    }
    if (::fchmod(m_fd, st.st_mode & 07777) != 0)
        return false;

    // The attributes are read through the old file's own descriptor, the one checked.
    const int old =
        ::openat(m_target.folder(), m_target.name().constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (old < 0)
        return false;
    const QByteArray oldPath = "/proc/self/fd/" + QByteArray::number(old);
    struct stat oldNow {};
    QList<QByteArray> names;
    bool carried =
        ::fstat(old, &oldNow) == 0 && oldNow.st_ino == st.st_ino && oldNow.st_dev == st.st_dev &&
        attributeNames(
            [&](char* into, size_t size) { return ::listxattr(oldPath.constData(), into, size); },
            names);
    for (const QByteArray& name : names) {
        if (!carried)
            break;
        const ssize_t size = ::getxattr(oldPath.constData(), name.constData(), nullptr, 0);
        QByteArray value(std::max<ssize_t>(size, 0), Qt::Uninitialized);
        carried =
            size >= 0 &&
            ::getxattr(oldPath.constData(), name.constData(), value.data(), size_t(value.size())) ==
                size &&
            ::fsetxattr(m_fd, name.constData(), value.constData(), size_t(value.size()), 0) == 0;
    }
    ::close(old);
    // What the new file got on its own and the old one lacked (an ACL from the folder's
    // default ACL) goes.
    QList<QByteArray> madeNames;
    carried = carried && attributeNames([&](char* into,
                                            size_t size) { return ::flistxattr(m_fd, into, size); },
                                        madeNames);
    for (const QByteArray& name : madeNames) {
        if (carried && !names.contains(name))
            carried = ::fremovexattr(m_fd, name.constData()) == 0;
    }
    return carried && ::fstat(m_fd, &made) == 0 && made.st_mode == st.st_mode &&
           made.st_uid == st.st_uid && made.st_gid == st.st_gid;
}

bool SafeWrite::begin(const QString& path) {
    discard();
    m_error = 0;
    m_stage = Stage::None;
    if (path.isEmpty())
        return fail(Stage::Open, ENOENT);

    if (const int error = m_target.resolve(QFile::encodeName(path)); error != 0)
        return fail(Stage::Open, error);
    step("resolved");
    const bool exists = m_target.exists();
    const struct stat st = m_target.status();
    if (exists) {
        if (!S_ISREG(st.st_mode))
            return fail(Stage::Open, EINVAL);
        if (::faccessat(m_target.folder(), m_target.name().constData(), W_OK,
                        AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
            return fail(Stage::Open, errno);
    }

    const bool byRename =
        !exists || (st.st_nlink == 1 && (st.st_uid == ::geteuid() || ::geteuid() == 0));
    if (byRename) {
        // The folder's sync makes the rename last; a folder that cannot be opened to sync
        // has the file written in place.
        m_syncFolder = ::openat(m_target.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_syncFolder < 0 && (!exists || (errno != EACCES && errno != EPERM)))
            return fail(Stage::Open, errno);
        if (m_syncFolder >= 0 && createTemporary(exists)) {
            step("created");
            if (!exists || carryIdentity(st))
                return true;
        } else if (m_syncFolder >= 0 && (!exists || (errno != EACCES && errno != EPERM))) {
            return fail(Stage::Open, errno);
        }
        // In place after all: what it made goes.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (!m_temporary.isEmpty() &&
            ::unlinkat(m_target.folder(), m_temporary.constData(), 0) != 0)
            return fail(Stage::Open, errno);
        m_temporary.clear();
        m_unnamed = false;
    }

    // In place: the old content is read first, so that a failed write can put it back.
    const int fd = ::openat(m_target.folder(), m_target.name().constData(),
                            O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(Stage::Open, errno == ELOOP ? EACCES : errno);
    m_fd = fd;
    if (::fstat(fd, &m_opened) != 0)
        return fail(Stage::Open, errno);
    if (!S_ISREG(m_opened.st_mode) || m_opened.st_ino != st.st_ino || m_opened.st_dev != st.st_dev)
        return fail(Stage::Open, EINVAL);
    if (!readAll(fd, m_old))
        return fail(Stage::Open, errno);
    m_inPlace = true;
    step("opened");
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
    step("written");
    if (m_unnamed && !giveName())
        return fail(Stage::Write, errno);
    step("named");
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(Stage::Write, errno);
    if (::renameat(m_target.folder(), m_temporary.constData(), m_target.folder(),
                   m_target.name().constData()) != 0)
        return fail(Stage::Write, errno);
    m_temporary.clear();
    step("renamed");
    // The new name lasts once the folder is synced too; the content already does. A failing
    // sync is reported, though the new content is in place by now.
    if (::fsync(m_syncFolder) != 0)
        return fail(Stage::Write, errno);
    return true;
}

bool SafeWrite::commitInPlace(QByteArrayView bytes) {
    if (const int error = m_journal.keep(m_target, m_opened, m_old, bytes); error != 0)
        return fail(Stage::Write, error);
    step("journaled");
    bool written = writeAll(m_fd, bytes, 0);
    if (written)
        step("written");
    written =
        written && ::ftruncate(m_fd, static_cast<off_t>(bytes.size())) == 0 && ::fsync(m_fd) == 0;
    if (written) {
        step("synced");
        // A journal that cannot be removed is dropped at the next start: the file is whole.
        m_journal.remove();
        return true;
    }
    const int error = errno;
    // The old bytes fit where they were, so putting them back needs no new room. Where even
    // that fails, the journal stays for the next start to roll the file back.
    if (writeAll(m_fd, m_old, 0) && ::ftruncate(m_fd, static_cast<off_t>(m_old.size())) == 0 &&
        ::fsync(m_fd) == 0)
        m_journal.remove();
    return fail(Stage::Write, error);
}

bool SafeWrite::write(const QString& path, QByteArrayView bytes) {
    SafeWrite file;
    return file.begin(path) && file.commit(bytes);
}

} // namespace quorvane
