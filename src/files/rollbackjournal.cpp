#include "rollbackjournal.h"

#include "descriptorio.h"
#include "filelock.h"
#include "resolvedpath.h"
#include "userfolders.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <sys/xattr.h>
#include <unistd.h>

namespace quorvane {

namespace {

const QByteArray magic = QByteArrayLiteral("Quorvane rollback journal 2\n");
constexpr char suffix[] = ".journal";
constexpr char asideSuffix[] = ".unusable";
constexpr char capabilityName[] = "security.capability";
constexpr qsizetype pageSize = 4096;
constexpr qsizetype pageHashSize = 20;
constexpr qsizetype chunkSize = 256 * pageSize; // 1 MiB, what is read or written at once
constexpr qsizetype digestSize = 32;

QByteArray pageHash(QByteArrayView page) {
    return QCryptographicHash::hash(page, QCryptographicHash::Blake2b_160);
}

// Where the piece of a file from at ends: at the next page, or where the old or the new content
// ends, whichever comes first. A write in place, or putting the old content back, leaves every
// piece whole old or whole new: the kernel copies whole pages, and the two ends are cuts.
qint64 pieceEnd(qint64 at, qint64 oldSize, qint64 newSize) {
    qint64 end = (at / pageSize + 1) * pageSize;
    for (const qint64 cut : {oldSize, newSize}) {
        if (cut > at)
            end = std::min(end, cut);
    }
    return end;
}

qsizetype piecesOf(qint64 oldSize, qint64 newSize) {
    qsizetype pieces = 0;
    for (qint64 at = 0; at < newSize; at = pieceEnd(at, oldSize, newSize))
        ++pieces;
    return pieces;
}

QByteArray pieceHashes(QByteArrayView bytes, qint64 oldSize) {
    QByteArray hashes;
    hashes.reserve((bytes.size() / pageSize + 2) * pageHashSize);
    for (qint64 at = 0; at < bytes.size();) {
        const qint64 end = pieceEnd(at, oldSize, bytes.size());
        hashes += pageHash(bytes.sliced(at, end - at));
        at = end;
    }
    return hashes;
}

// Opens the journal folder, making it (0700) where it is missing; it must be the user's own
// and closed to others, since what it holds is written back into files. EACCES with fd open
// when the folder is there but open to others.
int openFolder(int& fd, bool create) {
    const QByteArray path = QFile::encodeName(RollbackJournal::folder());
    if (path.isEmpty())
        return ENOENT;
    for (qsizetype slash = path.indexOf('/', 1); create; slash = path.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? path : path.left(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (slash < 0)
            break;
    }
    fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    return st.st_uid != ::geteuid() || (st.st_mode & 022) != 0 ? EACCES : 0;
}

struct Header {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 oldSize = 0;
    qint64 modified[2] = {};
    qint64 changed[2] = {};
    quint32 mode = 0;
    QByteArray folder;
    QByteArray name;
    qint64 newSize = 0;
    QByteArray newPages; // a hash of every page of the new content
    bool hasCapability = false;
    QByteArray capability;
};

QByteArray encode(const Header& header) {
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out << header.device << header.inode << header.oldSize << header.modified[0]
        << header.modified[1] << header.changed[0] << header.changed[1] << header.mode
        << header.folder << header.name << header.newSize << header.newPages << header.hasCapability
        << header.capability;
    QByteArray size;
    QDataStream(&size, QIODevice::WriteOnly) << quint32(body.size());
    return magic + size + body + QCryptographicHash::hash(body, QCryptographicHash::Blake2b_256);
}

bool readAt(int fd, char* into, qsizetype size, qint64 offset) {
    qsizetype done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size_t(size - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

// A journal as found at a start: its header and where its old content lies.
struct Found {
    Header header;
    qint64 oldStart = 0;
};

// Reads and checks the header, the length and the hash of the old content; false for a
// journal that is damaged or cut short.
bool decode(int fd, const struct stat& st, Found& found) {
    const qsizetype fixed = magic.size() + 4;
    QByteArray start(fixed, Qt::Uninitialized);
    if (st.st_size < fixed || !readAt(fd, start.data(), fixed, 0) || !start.startsWith(magic))
        return false;
    quint32 size = 0;
    QDataStream(start.sliced(magic.size())) >> size;
    if (qint64(size) + fixed + 2 * digestSize > st.st_size)
        return false;
    QByteArray body(qsizetype(size) + digestSize, Qt::Uninitialized);
    if (!readAt(fd, body.data(), body.size(), fixed) ||
        QCryptographicHash::hash(QByteArrayView(body).first(size),
                                 QCryptographicHash::Blake2b_256) != body.sliced(size))
        return false;
    Header& h = found.header;
    QDataStream in(body.first(size));
    in >> h.device >> h.inode >> h.oldSize >> h.modified[0] >> h.modified[1] >> h.changed[0] >>
        h.changed[1] >> h.mode >> h.folder >> h.name >> h.newSize >> h.newPages >>
        h.hasCapability >> h.capability;
    found.oldStart = fixed + size + digestSize;
    if (in.status() != QDataStream::Ok || h.oldSize < 0 || h.newSize < 0 ||
        h.newPages.size() != piecesOf(h.oldSize, h.newSize) * pageHashSize ||
        found.oldStart + h.oldSize + digestSize != st.st_size)
        return false;
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    for (qint64 at = 0; at < h.oldSize; at += chunkSize) {
        const qsizetype n = qsizetype(std::min<qint64>(chunkSize, h.oldSize - at));
        if (!readAt(fd, chunk.data(), n, found.oldStart + at))
            return false;
        hash.addData(QByteArrayView(chunk).first(n));
    }
    QByteArray digest(digestSize, Qt::Uninitialized);
    return readAt(fd, digest.data(), digestSize, found.oldStart + h.oldSize) &&
           hash.result() == digest;
}

// Writes the old content kept at oldStart of the journal back into fd, with its length; the
// caller syncs.
bool copyBack(int journal, qint64 oldStart, qint64 oldSize, int fd) {
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    for (qint64 at = 0; at < oldSize; at += chunkSize) {
        const qsizetype n = qsizetype(std::min<qint64>(chunkSize, oldSize - at));
        if (!readAt(journal, chunk.data(), n, oldStart + at) ||
            !writeAll(fd, QByteArrayView(chunk).first(n), off_t(at)))
            return false;
    }
    return ::ftruncate(fd, off_t(oldSize)) == 0;
}

// Puts back the mode bits and the capabilities that a write took from the file.
bool restoreIdentity(int fd, mode_t mode, bool hasCapability, const QByteArray& capability) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    if ((st.st_mode & 07777) != (mode & 07777) && ::fchmod(fd, mode & 07777) != 0)
        return false;
    if (!hasCapability)
        return true;
    QByteArray now(256, Qt::Uninitialized);
    const ssize_t size = ::fgetxattr(fd, capabilityName, now.data(), size_t(now.size()));
    if (size >= 0 && now.first(size) == capability)
        return true;
    return ::fsetxattr(fd, capabilityName, capability.constData(), size_t(capability.size()), 0) ==
           0;
}

// How the file compares with what the journal's save could have left: the old content, the
// new one, or a mixture (every piece the old or the new one at its place, the length between
// the two).
enum class Match { Old, New, Mixture, Neither };

Match compare(int fd, qint64 size, int journal, const Found& found) {
    const Header& h = found.header;
    if (size < std::min(h.oldSize, h.newSize) || size > std::max(h.oldSize, h.newSize))
        return Match::Neither;
    bool allOld = size == h.oldSize;
    bool allNew = size == h.newSize;
    QByteArray mine(chunkSize, Qt::Uninitialized);
    QByteArray old(chunkSize, Qt::Uninitialized);
    qsizetype piece = 0; // the new content's piece hash to compare next
    for (qint64 at = 0; at < size; at += chunkSize) {
        const qsizetype n = qsizetype(std::min<qint64>(chunkSize, size - at));
        const qsizetype nOld = qsizetype(std::clamp<qint64>(h.oldSize - at, 0, n));
        if (!readAt(fd, mine.data(), n, at) ||
            (nOld > 0 && !readAt(journal, old.data(), nOld, found.oldStart + at)))
            return Match::Neither;
        // Pieces never cross a page, so never a chunk.
        for (qint64 from = at; from < at + n;) {
            const qint64 end = pieceEnd(from, h.oldSize, h.newSize);
            if (end > size)
                return Match::Neither;
            const qsizetype p = qsizetype(from - at);
            const qsizetype length = qsizetype(end - from);
            const QByteArrayView here = QByteArrayView(mine).sliced(p, length);
            const bool isOld = end <= h.oldSize && here == QByteArrayView(old).sliced(p, length);
            const bool isNew =
                end <= h.newSize &&
                pageHash(here) ==
                    QByteArrayView(h.newPages).sliced(piece * pageHashSize, pageHashSize);
            if (end <= h.newSize)
                ++piece;
            if (!isOld && !isNew)
                return Match::Neither;
            allOld = allOld && isOld;
            allNew = allNew && isNew;
            from = end;
        }
    }
    return allNew ? Match::New : allOld ? Match::Old : Match::Mixture;
}

enum class Outcome { RolledBack, Dropped, Busy, Unusable };

Outcome recoverOne(int journal, const Found& found) {
    const Header& h = found.header;
    ResolvedPath where;
    if (where.resolve(h.folder + '/' + h.name) != 0 || !where.exists())
        return Outcome::Unusable;
    const int fd = openRegularFile(where.folder(), where.name().constData(), nullptr);
    if (fd < 0)
        return Outcome::Unusable;
    struct stat st {};
    Outcome outcome = Outcome::Unusable;
    if (!tryLockFile(fd)) {
        outcome = Outcome::Busy; // another save of the file runs: the next start decides
    } else if (::fstat(fd, &st) == 0 && quint64(st.st_dev) == h.device &&
               quint64(st.st_ino) == h.inode) {
        const bool untouched = st.st_size == h.oldSize && st.st_mtim.tv_sec == h.modified[0] &&
                               st.st_mtim.tv_nsec == h.modified[1] &&
                               st.st_ctim.tv_sec == h.changed[0] &&
                               st.st_ctim.tv_nsec == h.changed[1];
        const Match match = untouched ? Match::Old : compare(fd, st.st_size, journal, found);
        switch (match) {
        case Match::Old:
        case Match::New:
            // Whole, though its mode may wait to be put back.
            if (restoreIdentity(fd, h.mode, h.hasCapability, h.capability) && ::fsync(fd) == 0)
                outcome = Outcome::Dropped;
            break;
        case Match::Mixture:
            if (copyBack(journal, found.oldStart, h.oldSize, fd) &&
                restoreIdentity(fd, h.mode, h.hasCapability, h.capability) && ::fsync(fd) == 0)
                outcome = Outcome::RolledBack;
            break;
        case Match::Neither:
            break;
        }
    }
    ::close(fd);
    return outcome;
}

QString nameOf(const QByteArray& folder, const QByteArray& name) {
    return QFile::decodeName(folder + '/' + name);
}

} // namespace

RollbackJournal::~RollbackJournal() {
    release();
    if (m_folder >= 0)
        ::close(m_folder);
}

QString RollbackJournal::folder() {
    const QString state = userStateHome();
    return state.isEmpty() ? QString() : state + QStringLiteral("/Quorvane");
}

bool RollbackJournal::canKeepIdentity(const struct stat& st, bool hasCapability) {
    // Only root may set capabilities; only the owner (or root) may put set-ID bits back.
    const bool root = ::geteuid() == 0;
    const bool setId = (st.st_mode & (S_ISUID | S_ISGID)) != 0;
    return (!hasCapability || root) && (!setId || root || st.st_uid == ::geteuid());
}

int RollbackJournal::keep(const ResolvedPath& file, int fd, QByteArrayView newBytes) {
    release();
    if (m_folder < 0) {
        if (const int error = openFolder(m_folder, true); error != 0) {
            if (m_folder >= 0)
                ::close(m_folder);
            m_folder = -1;
            return error;
        }
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return errno;
    Header header;
    header.device = st.st_dev;
    header.inode = st.st_ino;
    header.oldSize = st.st_size;
    header.modified[0] = st.st_mtim.tv_sec;
    header.modified[1] = st.st_mtim.tv_nsec;
    header.changed[0] = st.st_ctim.tv_sec;
    header.changed[1] = st.st_ctim.tv_nsec;
    header.mode = st.st_mode;
    if (const int error = file.folderPath(header.folder); error != 0)
        return error;
    header.name = file.name();
    header.newSize = newBytes.size();
    header.newPages = pieceHashes(newBytes, header.oldSize);
    QByteArray capability(256, Qt::Uninitialized);
    const ssize_t capabilitySize =
        ::fgetxattr(fd, capabilityName, capability.data(), size_t(capability.size()));
    header.hasCapability = capabilitySize >= 0;
    header.capability = header.hasCapability ? capability.first(capabilitySize) : QByteArray();
    const QByteArray head = encode(header);

    // Locked before it has a name, and named only once complete and synced: the recovery at
    // a start never sees a journal of a running save unlocked, nor one cut short.
    m_name = QByteArray::number(header.device) + '-' + QByteArray::number(header.inode) + '-' +
             QByteArray::number(QRandomGenerator::global()->generate64(), 36) + suffix;
    QByteArray passing;
    m_fd = ::openat(m_folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        passing = ".new-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        m_fd = ::openat(m_folder, passing.constData(),
                        O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    int error = m_fd < 0 || !tryLockFile(m_fd) ? errno : 0;
    struct stat named {};
    struct stat opened {};
    // A start's recovery may have taken the passing name for a killed save's before the lock.
    if (error == 0 && !passing.isEmpty() &&
        (::fstatat(m_folder, passing.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
         ::fstat(m_fd, &opened) != 0 || !sameFile(named, opened)))
        error = EAGAIN;
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    if (error == 0 && !writeAll(m_fd, head))
        error = errno;
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    for (qint64 at = 0; error == 0 && at < header.oldSize; at += chunkSize) {
        const qsizetype n = qsizetype(std::min<qint64>(chunkSize, header.oldSize - at));
        const QByteArrayView piece = QByteArrayView(chunk).first(n);
        if (!readAt(fd, chunk.data(), n, at))
            error = errno != 0 ? errno : EIO;
        else if (!writeAll(m_fd, piece))
            error = errno;
        hash.addData(piece);
    }
    if (error == 0 && (!writeAll(m_fd, hash.result()) || ::fsync(m_fd) != 0))
        error = errno;
    if (error == 0 && passing.isEmpty()) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        if (::linkat(AT_FDCWD, self.constData(), m_folder, m_name.constData(), AT_SYMLINK_FOLLOW) !=
            0)
            error = errno;
    } else if (error == 0 &&
               ::renameat(m_folder, passing.constData(), m_folder, m_name.constData()) != 0) {
        error = errno;
    }
    if (error == 0 && ::fsync(m_folder) != 0)
        error = errno;
    if (error != 0) {
        if (!passing.isEmpty())
            ::unlinkat(m_folder, passing.constData(), 0);
        remove();
        release();
        return error;
    }
    m_oldStart = head.size();
    m_oldSize = header.oldSize;
    m_mode = st.st_mode;
    m_hasCapability = header.hasCapability;
    m_capability = header.capability;
    return 0;
}

int RollbackJournal::restore(int fd) const {
    if (m_fd < 0)
        return EBADF;
    if (!copyBack(m_fd, m_oldStart, m_oldSize, fd) || !putBackIdentity(fd) || ::fsync(fd) != 0)
        return errno != 0 ? errno : EIO;
    return 0;
}

bool RollbackJournal::putBackIdentity(int fd) const {
    return restoreIdentity(fd, m_mode, m_hasCapability, m_capability);
}

int RollbackJournal::remove() {
    if (m_folder < 0 || m_name.isEmpty())
        return 0;
    if (::unlinkat(m_folder, m_name.constData(), 0) != 0 && errno != ENOENT)
        return errno;
    m_name.clear();
    release();
    return ::fsync(m_folder) == 0 ? 0 : errno;
}

void RollbackJournal::release() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_name.clear();
}

RollbackJournal::Recovery RollbackJournal::recover() {
    Recovery recovery;
    int dir = -1;
    const int folderError = openFolder(dir, false);
    if (dir < 0)
        return recovery;
    const int listing = ::dup(dir);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (entries == nullptr) {
        if (listing >= 0)
            ::close(listing);
        ::close(dir);
        return recovery;
    }
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(entries))
        names << QByteArray(entry->d_name);
    ::closedir(entries);

    const QByteArray folderPath = QFile::encodeName(folder());
    bool changed = false;
    for (const QByteArray& name : names) {
        const bool passing = name.startsWith(".new-");
        if (!passing && !name.endsWith(suffix))
            continue;
        const auto moveAside = [&](const QString& what) {
            if (::renameat(dir, name.constData(), dir, (name + asideSuffix).constData()) == 0) {
                recovery.movedAside << what;
                changed = true;
            }
        };
        if (folderError != 0) {
            // Others may write here: what it holds is not written back into files.
            if (!passing)
                moveAside(nameOf(folderPath, name));
            continue;
        }
        // Opened without blocking and without following a link; read only once known to be a
        // regular file of this user's.
        const int fd =
            ::openat(dir, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        struct stat st {};
        const bool regular =
            fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
        if (!regular) {
            if (fd >= 0)
                ::close(fd);
            if (!passing && (fd >= 0 || errno != ENOENT))
                moveAside(nameOf(folderPath, name));
            continue;
        }
        if (!tryLockFile(fd)) {
            ++recovery.busy; // its save still runs
            ::close(fd);
            continue;
        }
        if (passing) {
            // A journal a killed save did not finish: its file was not touched yet.
            changed |= ::unlinkat(dir, name.constData(), 0) == 0;
            ::close(fd);
            continue;
        }
        Found found;
        if (!decode(fd, st, found)) {
            moveAside(nameOf(folderPath, name));
            ::close(fd);
            continue;
        }
        const QString file = nameOf(found.header.folder, found.header.name);
        switch (recoverOne(fd, found)) {
        case Outcome::RolledBack:
            recovery.rolledBack << file;
            changed |= ::unlinkat(dir, name.constData(), 0) == 0;
            break;
        case Outcome::Dropped:
            ++recovery.dropped;
            changed |= ::unlinkat(dir, name.constData(), 0) == 0;
            break;
        case Outcome::Busy:
            ++recovery.busy;
            break;
        case Outcome::Unusable:
            moveAside(file);
            break;
        }
        ::close(fd);
    }
    if (changed)
        ::fsync(dir);
    ::close(dir);
    return recovery;
}

} // namespace quorvane
