#include "safewrite.h"

#include "descriptorio.h"
#include "filelock.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace quorvane {

namespace {

SafeWrite::TestHooks testHooks;

void step(const char* name) {
    if (testHooks.step != nullptr)
        testHooks.step(name);
}

// Writes bytes from offset `from` on, which is where the file's position stands, in pieces,
// and starts the writeback of each as the next is copied, so that the sync after it waits for
// the last piece rather than for all of them.
bool writeStartingWriteback(int fd, QByteArrayView bytes, qsizetype from) {
    constexpr qsizetype piece = SafeWrite::PieceBytes;
    for (qsizetype at = from; at < bytes.size(); at += piece) {
        const QByteArrayView part = bytes.sliced(at, std::min(piece, bytes.size() - at));
        if (!writeAll(fd, part))
            return false;
        // A hint only: where it cannot start early, the sync writes it all.
        (void)::sync_file_range(fd, at, part.size(), SYNC_FILE_RANGE_WRITE);
    }
    return true;
}

constexpr int randomLength = 6;
// The mark of a named temporary file of ours: one without it is never taken for a leftover.
constexpr char temporaryMark[] = "user.org.quorvane.temporary";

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
            if (!name.isEmpty() && name != temporaryMark)
                names << name;
        return true;
    }
}

// The value of one extended attribute; false when it cannot be read.
template <typename Get> bool attributeValue(Get get, QByteArray& value) {
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return false;
        value.resize(size);
        const ssize_t got = get(value.data(), size_t(value.size()));
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return false;
        value.resize(got);
        return true;
    }
}

} // namespace

// Syncs the temporary file on a thread of its own while the save goes on writing ahead, so that
// the device stores the first pieces while the rest are made and the sync before the rename
// waits for the last ones only. Each sync takes what was written by then; an error it meets is
// kept for the save, as the save's own sync no longer sees an error the kernel reported once.
class SafeWrite::SyncAhead {
public:
    explicit SyncAhead(int fd)
        : m_fd(fd)
        , m_thread([this] { run(); }) {}
    ~SyncAhead() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    SyncAhead(const SyncAhead&) = delete;
    SyncAhead& operator=(const SyncAhead&) = delete;

    // More was written.
    void written() {
        {
            const std::lock_guard lock(m_mutex);
            ++m_writes;
        }
        m_changed.notify_all();
    }
    // Waits for the sync under way; then the first error any sync met, or 0.
    int finish() {
        std::unique_lock lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_syncing; });
        return m_error;
    }

private:
    void run() {
        std::unique_lock lock(m_mutex);
        quint64 synced = 0;
        for (;;) {
            m_changed.wait(lock, [&] { return m_stopping || m_writes != synced; });
            if (m_stopping)
                return;
            synced = m_writes;
            m_syncing = true;
            lock.unlock();
            const int error = ::fdatasync(m_fd) == 0 ? 0 : errno;
            lock.lock();
            m_syncing = false;
            if (m_error == 0)
                m_error = error;
            m_changed.notify_all();
        }
    }

    const int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    quint64 m_writes = 1; // the first piece is there already
    bool m_syncing = false;
    bool m_stopping = false;
    int m_error = 0;
    std::thread m_thread; // last: starts once the rest is set
};

void SafeWrite::setTestHooks(const TestHooks& hooks) {
    testHooks = hooks;
}

SafeWrite::SafeWrite() = default;

SafeWrite::~SafeWrite() {
    discard();
}

bool SafeWrite::fail(Stage stage, int error, const char* reason) {
    discard();
    m_stage = stage;
    m_error = error != 0 ? error : EIO;
    if (reason != nullptr)
        m_reason = QString::fromLatin1(reason);
    return false;
}

void SafeWrite::dropTemporary() {
    m_syncAhead.reset();
    if (m_fd >= 0 && !m_temporary.isEmpty() && m_target.folder() >= 0)
        ::unlinkat(m_target.folder(), m_temporary.constData(), 0);
    // Closed only once it has no name: its lock keeps it from being taken for a leftover.
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_written = 0;
    m_temporary.clear();
    m_unnamed = false;
}

void SafeWrite::discard() {
    dropTemporary();
    m_journal.release();
    if (m_syncFolder >= 0)
        ::close(m_syncFolder);
    m_syncFolder = -1;
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
    m_old = {};
    m_writeTakesIdentity = false;
    m_target.clear();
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

// Removes the named temporary files of this file that killed saves left: only a regular file
// of this user's with one name, named as ours, marked as ours and locked by nobody. Anything
// else, a user's ".list.txt.backup" or a file of that pattern without the mark, stays.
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
        const int fd = openRegularFile(m_target.folder(), name.constData(), nullptr);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && opened.st_nlink == 1 && opened.st_uid == ::geteuid() &&
            ::fgetxattr(fd, temporaryMark, nullptr, 0) >= 0 && tryLockFile(fd) &&
            ::fstatat(m_target.folder(), name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(named, opened))
            ::unlinkat(m_target.folder(), name.constData(), 0);
        ::close(fd);
    }
}

// The temporary file for a replacement by rename, in the target's folder. A new file is made
// with 0666, so that the kernel gives it the umask and the folder's default ACL as any new
// file there; one that replaces a file starts closed to others and gets that file's identity.
bool SafeWrite::createTemporary(bool exists) {
    removeStaleTemporaries();
    const mode_t mode = exists ? 0600 : 0666;
    if (!testHooks.namedTemporary) {
        m_fd = ::openat(m_target.folder(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (m_fd >= 0) {
            // Locked and marked before it is named, in case a kill leaves the name.
            m_unnamed = true;
            if (tryLockFile(m_fd)) {
                ::fsetxattr(m_fd, temporaryMark, "", 0, 0);
                return true;
            }
            const int error = errno;
            dropTemporary();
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
        // Unmarked until locked, so that no other save takes it for a leftover meanwhile.
        if (!tryLockFile(fd)) {
            const int error = errno;
            ::unlinkat(m_target.folder(), name.constData(), 0);
            ::close(fd);
            errno = error;
            return false;
        }
        ::fsetxattr(fd, temporaryMark, "", 0, 0);
        m_fd = fd;
        m_temporary = name;
        return true;
    }
    errno = EEXIST;
    return false;
}

// Gives the temporary file the identity of the file it replaces: owner and group, mode, ACL
// and extended attributes, in that order (a change of owner clears set-ID bits and
// capabilities), all checked afterwards. False when any of it cannot be carried.
bool SafeWrite::carryIdentity(const struct stat& st) {
    const bool root = ::geteuid() == 0;
    struct stat made {};
    if (::fstat(m_fd, &made) != 0)
        return false;
    if (made.st_uid != st.st_uid && !root)
        return false;
    if (::fchown(m_fd, root ? st.st_uid : uid_t(-1), st.st_gid) != 0)
        return false;
    if (::fchmod(m_fd, st.st_mode & 07777) != 0)
        return false;

    // The attributes are read through the locked file's own descriptor.
    QList<QByteArray> names;
    bool carried = attributeNames(
        [&](char* into, size_t size) { return ::flistxattr(m_lock, into, size); }, names);
    m_writeTakesIdentity = (st.st_mode & (S_ISUID | S_ISGID)) != 0 ||
                           names.contains(QByteArrayLiteral("security.capability"));
    QList<QByteArray> values;
    for (const QByteArray& name : names) {
        if (!carried)
            break;
        QByteArray value;
        carried =
            attributeValue(
                [&](char* into, size_t size) {
                    return ::fgetxattr(m_lock, name.constData(), into, size);
                },
                value) &&
            ::fsetxattr(m_fd, name.constData(), value.constData(), size_t(value.size()), 0) == 0;
        values << value;
    }
    // What the new file got on its own and the old one lacked (an ACL from the folder's
    // default ACL) goes; the rest must read back as it was.
    QList<QByteArray> madeNames;
    carried = carried && attributeNames([&](char* into,
                                            size_t size) { return ::flistxattr(m_fd, into, size); },
                                        madeNames);
    for (const QByteArray& name : madeNames) {
        if (carried && !names.contains(name))
            carried = ::fremovexattr(m_fd, name.constData()) == 0;
    }
    for (qsizetype i = 0; carried && i < names.size(); ++i) {
        QByteArray value;
        carried = attributeValue(
                      [&](char* into, size_t size) {
                          return ::fgetxattr(m_fd, names[i].constData(), into, size);
                      },
                      value) &&
                  value == values[i];
    }
    return carried && ::fstat(m_fd, &made) == 0 && made.st_mode == st.st_mode &&
           made.st_uid == st.st_uid && made.st_gid == st.st_gid;
}

// Whether the protected-regular rule refuses this file: another user's, in a sticky folder
// that everyone may write, unless it belongs to the folder's owner.
bool SafeWrite::refusedInSharedFolder(const struct stat& st) const {
    struct stat folder {};
    if (::fstat(m_target.folder(), &folder) != 0)
        return true;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && st.st_uid != ::geteuid() && st.st_uid != folder.st_uid;
}

// Opens and locks the existing file found, waiting for another save of it; the file at the
// name once the lock is had is the one locked, or the path is resolved again.
bool SafeWrite::lockTarget(const QByteArray& path) {
    QElapsedTimer waited;
    waited.start();
    const int wait = testHooks.lockWait >= 0 ? testHooks.lockWait : LockWaitMilliseconds;
    for (;;) {
        if (const int error = m_target.resolve(path); error != 0)
            return fail(Stage::Open, error);
        step("resolved");
        if (!m_target.exists())
            return true;
        const struct stat st = m_target.status();
        if (!S_ISREG(st.st_mode))
            return fail(Stage::Open, EINVAL);
        if (::faccessat(m_target.folder(), m_target.name().constData(), W_OK,
                        AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0)
            return fail(Stage::Open, errno);
        if (refusedInSharedFolder(st))
            return fail(Stage::Open, EACCES,
                        "the file belongs to another user and lies in a folder that everyone "
                        "may write");
        m_lock = openRegularFile(m_target.folder(), m_target.name().constData(), &st);
        if (m_lock < 0)
            return fail(Stage::Open, errno == ELOOP || errno == EINVAL ? EACCES : errno);
        const qint64 left = std::max<qint64>(0, wait - waited.elapsed());
        if (!lockFile(m_lock, int(left)))
            return fail(Stage::Open, errno,
                        errno == EBUSY ? "another save of the file is still running" : nullptr);
        struct stat named {};
        if (::fstat(m_lock, &m_old) != 0)
            return fail(Stage::Open, errno);
        if (::fstatat(m_target.folder(), m_target.name().constData(), &named,
                      AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(named, m_old))
            return true;
        // The save that held it put a new file in its place.
        ::close(m_lock);
        m_lock = -1;
        if (waited.elapsed() >= wait)
            return fail(Stage::Open, EBUSY, "another save of the file is still running");
    }
}

bool SafeWrite::begin(const QString& path) {
    discard();
    m_error = 0;
    m_stage = Stage::None;
    m_reason.clear();
    if (path.isEmpty())
        return fail(Stage::Open, ENOENT);
    if (!lockTarget(QFile::encodeName(path)))
        return false;

    const bool exists = m_target.exists();
    const struct stat& st = m_old;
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
            // Carried to the empty file, which chooses the way; what a write takes goes back
            // after it.
            if (!exists || carryIdentity(st))
                return true;
        } else if (m_syncFolder >= 0 && (!exists || (errno != EACCES && errno != EPERM))) {
            return fail(Stage::Open, errno);
        }
        // In place after all: what it made goes.
        dropTemporary();
    }
    return beginInPlace();
}

bool SafeWrite::beginInPlace() {
    if (!RollbackJournal::canKeepIdentity(
            m_old, ::fgetxattr(m_lock, "security.capability", nullptr, 0) >= 0))
        return fail(Stage::Open, EPERM,
                    "its set-user-ID bits or capabilities could not be kept by this user");
    m_inPlace = true;
    step("opened");
    return true;
}

bool SafeWrite::commit(QByteArrayView bytes) {
    if (!m_inPlace && m_fd < 0)
        return fail(Stage::Write, EBADF);
    const bool done = m_inPlace ? commitInPlace(bytes) : commitByRename(bytes);
    if (done)
        discard();
    return done;
}

bool SafeWrite::writeAhead(QByteArrayView content) {
    if (m_inPlace)
        return true;
    if (m_fd < 0)
        return fail(Stage::Write, EBADF);
    const qsizetype ready = (content.size() - m_written) / PieceBytes * PieceBytes;
    if (ready <= 0)
        return true;
    if (!writeStartingWriteback(m_fd, content.first(m_written + ready), m_written))
        return fail(Stage::Write, errno);
    m_written += ready;
    // Below a few pieces a sync of its own costs more than it saves. Without a thread for it
    // (none left to this process) the sync before the rename does it all.
    if (m_syncAhead) {
        m_syncAhead->written();
    } else if (m_written >= SyncAheadFrom) {
        try {
            m_syncAhead = std::make_unique<SyncAhead>(m_fd);
        } catch (const std::system_error&) {
        }
    }
    step("written ahead");
    return true;
}

bool SafeWrite::commitByRename(QByteArrayView bytes) {
    if (bytes.size() < m_written)
        return fail(Stage::Write, EINVAL);
    if (!writeStartingWriteback(m_fd, bytes, m_written))
        return fail(Stage::Write, errno);
    step("written");
    // Identity again after the data where a write takes some of it away (set-ID bits,
    // capabilities); nothing else of it changes with the content.
    if (m_target.exists() && m_writeTakesIdentity && !carryIdentity(m_old)) {
        dropTemporary();
        if (!beginInPlace())
            return false;
        return commitInPlace(bytes);
    }
    if (::fsync(m_fd) != 0)
        return fail(Stage::Write, errno);
    if (m_syncAhead) {
        if (const int error = m_syncAhead->finish(); error != 0)
            return fail(Stage::Write, error);
        m_syncAhead.reset();
    }
    if (m_unnamed && !giveName())
        return fail(Stage::Write, errno);
    step("named");
    if (::renameat(m_target.folder(), m_temporary.constData(), m_target.folder(),
                   m_target.name().constData()) != 0)
        return fail(Stage::Write, errno);
    m_temporary.clear();
    step("renamed");
    // Its name is the file's now; the lock goes with the close.
    ::fremovexattr(m_fd, temporaryMark);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(Stage::Write, errno);
    // The new name lasts once the folder is synced too; the content already does. A failing
    // sync is reported, though the new content is in place by now.
    if (::fsync(m_syncFolder) != 0)
        return fail(Stage::Write, errno);
    return true;
}

bool SafeWrite::commitInPlace(QByteArrayView bytes) {
    if (const int error = m_journal.keep(m_target, m_lock, bytes); error != 0)
        return fail(Stage::Write, error);
    step("journaled");
    bool written = writeAll(m_lock, bytes, 0);
    if (written)
        step("written");
    written = written && ::ftruncate(m_lock, static_cast<off_t>(bytes.size())) == 0;
    // What the write took (set-ID bits, capabilities) goes back.
    written = written && m_journal.putBackIdentity(m_lock);
    written = written && ::fsync(m_lock) == 0;
    if (written) {
        step("synced");
        // A journal that cannot be removed is dropped at the next start: the file is whole.
        m_journal.remove();
        return true;
    }
    const int error = errno;
    // The old bytes fit where they were, so putting them back needs no new room. Where even
    // that fails, the journal stays for the next start to roll the file back.
    if (m_journal.restore(m_lock) == 0)
        m_journal.remove();
    return fail(Stage::Write, error);
}

bool SafeWrite::write(const QString& path, QByteArrayView bytes) {
    SafeWrite file;
    return file.begin(path) && file.commit(bytes);
}

} // namespace quorvane
