/*
 * Keeps a copy of a file's old and new bytes while the file is overwritten in place, so that a
 * save killed halfway can be undone. keep() has to succeed before the first byte of the file
 * changes, and remove() drops the journal once the save is over. recover() goes through the
 * journals left in the folder, lets recoverOne() compare each with its file, and deletes those
 * that are settled. It works on a folder descriptor of its own, apart from the one that keep() and
 * remove() share.
 */
#include "rollbackjournal.h"

#include "descriptorio.h"
#include "resolvedpath.h"
#include "userfolders.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QRandomGenerator>
#include <unistd.h>

namespace quorvane {

namespace {

const QByteArray magic = QByteArrayLiteral("Quorvane rollback journal 1\n");
constexpr char suffix[] = ".journal";

QByteArray hashOf(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Opens the journal folder, making it (0700) where it is missing; it must be the user's own
// and closed to others, since what it holds is written back into files.
int openFolder(int& fd) {
    const QByteArray path = QFile::encodeName(RollbackJournal::folder());
    if (path.isEmpty())
        return ENOENT;
    // Makes each leading folder in turn: for "/a/b/c" it tries "/a", "/a/b" and "/a/b/c". One that
    // exists already is no error.
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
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
    // The mask tests the write bits of group and others only: mode 0755 passes, 0775 gives EACCES.
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 022) != 0) {
        const int error = errno != 0 ? errno : EACCES;
        ::close(fd);
        fd = -1;
        return st.st_uid != ::geteuid() || (st.st_mode & 022) != 0 ? EACCES : error;
    }
    return 0;
}

// What recovery needs without the killed program: device and inode tell the file from another now
// at the same path, and both contents allow a byte-by-byte comparison.
struct Entry {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 oldSize = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    QByteArray folder;
    QByteArray name;
    qint64 newSize = 0;
    QByteArray newHash;
    QByteArray oldBytes;
    QByteArray newBytes;
};

// The fields carry no names, so decode() must read them in exactly this order. The hash covers the
// body only and stands between it and the magic text.
QByteArray encode(const Entry& entry) {
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out << entry.device << entry.inode << entry.oldSize << entry.modifiedSeconds
        << entry.modifiedNanoseconds << entry.folder << entry.name << entry.newSize << entry.newHash
        << entry.oldBytes << entry.newBytes;
    return magic + hashOf(body) + body;
}

bool decode(const QByteArray& bytes, Entry& entry) {
    // The magic text has 28 bytes and a SHA-256 hash 32, so the body starts at 60. The length is
    // tested before sliced(), which must not start beyond the end.
    const qsizetype start = magic.size() + 32;
    if (!bytes.startsWith(magic) || bytes.size() < start ||
        hashOf(QByteArrayView(bytes).sliced(start)) != bytes.mid(magic.size(), 32))
        return false;
    QDataStream in(bytes.sliced(start));
    in >> entry.device >> entry.inode >> entry.oldSize >> entry.modifiedSeconds >>
        entry.modifiedNanoseconds >> entry.folder >> entry.name >> entry.newSize >> entry.newHash >>
        entry.oldBytes >> entry.newBytes;
    return in.status() == QDataStream::Ok && entry.oldBytes.size() == entry.oldSize &&
           entry.newBytes.size() == entry.newSize && hashOf(entry.newBytes) == entry.newHash;
}

// Whether bytes are what an in-place write of new over old, killed at some moment (or while
// putting old back), can leave: every byte is the old or the new one at its place, and the
// length lies between the two.
bool isMixture(const QByteArray& bytes, const Entry& entry) {
    const qsizetype shorter = std::min(entry.oldSize, entry.newSize);
    const qsizetype longer = std::max(entry.oldSize, entry.newSize);
    // With old "abcd" and new "xyz", "xycd" passes: its length lies within 3 to 4 and each byte
    // fits one side. "abq" fails, since its third byte is neither "c" nor "z".
    if (bytes.size() < shorter || bytes.size() > longer)
        return false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const bool old = i < entry.oldSize && bytes[i] == entry.oldBytes[i];
        const bool fresh = i < entry.newSize && bytes[i] == entry.newBytes[i];
        if (!old && !fresh)
            return false;
    }
    return true;
}

enum class Outcome { RolledBack, Dropped, Kept };

// Kept means that the file is missing, is another one, holds bytes that neither version explains,
// or could not be restored. Its journal then stays for a later attempt.
Outcome recoverOne(const Entry& entry) {
    ResolvedPath where;
    if (where.resolve(entry.folder + '/' + entry.name) != 0 || !where.exists())
        return Outcome::Kept;
    const int fd = ::openat(where.folder(), where.name().constData(),
                            O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Outcome::Kept;
    Outcome outcome = Outcome::Kept;
    struct stat st {};
    QByteArray bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && quint64(st.st_dev) == entry.device &&
        quint64(st.st_ino) == entry.inode && readAll(fd, bytes)) {
        // Tested first, because the complete new content also counts as a mixture and would be
        // rolled back. A file still holding only its old bytes takes the second branch and is
        // written again. If that branch is itself interrupted, the file is still a mixture and the
        // next recovery can repeat it.
        if (bytes == entry.newBytes) {
            outcome = Outcome::Dropped;
        } else if (isMixture(bytes, entry) && writeAll(fd, entry.oldBytes, 0) &&
                   ::ftruncate(fd, off_t(entry.oldSize)) == 0 && ::fsync(fd) == 0) {
            outcome = Outcome::RolledBack;
        }
    }
    ::close(fd);
    return outcome;
}

} // namespace

RollbackJournal::~RollbackJournal() {
    if (m_folder >= 0)
        ::close(m_folder);
}

QString RollbackJournal::folder() {
    const QString state = userStateHome();
    return state.isEmpty() ? QString() : state + QStringLiteral("/Quorvane");
}

// Returns 0 or an errno value. oldBytes must be the whole content that st measured: decode()
// refuses an entry whose oldSize differs from the number of old bytes, and such a journal could
// not restore anything.
int RollbackJournal::keep(const ResolvedPath& file, const struct stat& st, QByteArrayView oldBytes,
                          QByteArrayView newBytes) {
    if (m_folder < 0) {
        if (const int error = openFolder(m_folder); error != 0)
            return error;
    }
    Entry entry;
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    entry.oldSize = st.st_size;
    entry.modifiedSeconds = st.st_mtim.tv_sec;
    entry.modifiedNanoseconds = st.st_mtim.tv_nsec;
    entry.folder = file.folderPath();
    entry.name = file.name();
    entry.newSize = newBytes.size();
    entry.newHash = hashOf(newBytes);
    entry.oldBytes = oldBytes.toByteArray();
    entry.newBytes = newBytes.toByteArray();
    if (entry.folder.isEmpty())
        return ENOENT;
    const QByteArray bytes = encode(entry);

    // Written whole under a passing name, then renamed: a journal is complete or absent.
    // One journal per save: two programs writing the same file each keep their own.
    m_name = QByteArray::number(entry.device) + '-' + QByteArray::number(entry.inode) + '-' +
             QByteArray::number(::getpid()) + suffix;
    // The prefix is the one by which recover() knows unfinished journals. With O_EXCL a name
    // already in use fails instead of being overwritten.
    const QByteArray passing =
        ".new-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    const int fd = ::openat(m_folder, passing.constData(),
                            O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int error = 0;
    if (!writeAll(fd, bytes, 0) || ::fsync(fd) != 0)
        error = errno;
    // close() can report a late write error, but an earlier error is the one returned.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::renameat(m_folder, passing.constData(), m_folder, m_name.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlinkat(m_folder, passing.constData(), 0);
        m_name.clear();
        return error;
    }
    // Syncing the folder makes the rename itself durable. If this fails the journal is already in
    // place and m_name still names it, so remove() can delete it.
    return ::fsync(m_folder) == 0 ? 0 : errno;
}

// Without a kept journal this does nothing and returns 0. When the deletion fails the name is held
// on to, so the call can be repeated.
int RollbackJournal::remove() {
    if (m_folder < 0 || m_name.isEmpty())
        return 0;
    if (::unlinkat(m_folder, m_name.constData(), 0) != 0)
        return errno;
    m_name.clear();
    return ::fsync(m_folder) == 0 ? 0 : errno;
}

RollbackJournal::Recovery RollbackJournal::recover() {
    Recovery recovery;
    if (folder().isEmpty() || !QFile::exists(folder()))
        return recovery;
    int dir = -1;
    if (openFolder(dir) != 0)
        return recovery;
    // closedir() also closes the descriptor given to fdopendir(), and dir is still needed below to
    // open and delete journals.
    const int listing = ::dup(dir);
    DIR* entries = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (entries == nullptr) {
        if (listing >= 0)
            ::close(listing);
        ::close(dir);
        return recovery;
    }
    // The names are collected first, so that the folder does not change while it is being read.
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(entries))
        names << QByteArray(entry->d_name);
    ::closedir(entries);

    bool removed = false;
    for (const QByteArray& name : names) {
        if (name.startsWith(".new-")) {
            // A journal a killed save did not finish: its file was not touched yet.
            removed |= ::unlinkat(dir, name.constData(), 0) == 0;
            continue;
        }
        if (!name.endsWith(suffix))
            continue;
        const int fd = ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        QByteArray bytes;
        const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                          st.st_uid == ::geteuid() && readAll(fd, bytes);
        ::close(fd);
        Entry entry;
        // An unreadable or damaged journal is counted and left in place; nothing is written from
        // it.
        if (!read || !decode(bytes, entry)) {
            ++recovery.kept;
            continue;
        }
        switch (recoverOne(entry)) {
        case Outcome::RolledBack:
            ++recovery.rolledBack;
            break;
        case Outcome::Dropped:
            ++recovery.dropped;
            break;
        case Outcome::Kept:
            ++recovery.kept;
            // Continues the loop over the names, past the deletion below. The other two outcomes
            // break out of the switch and reach it.
            continue;
        }
        removed |= ::unlinkat(dir, name.constData(), 0) == 0;
    }
    // One sync after the loop covers all deletions.
    if (removed)
        ::fsync(dir);
    ::close(dir);
    return recovery;
}

} // namespace quorvane
