/*
 * Walks a path with one descriptor for the folder reached so far and a list of the parts still to
 * come. A link puts the parts of its target at the head of that list, so they pass through the
 * same loop and checks as the rest. On success resolve() hands the descriptor over to the object,
 * and clear() or the destructor closes it; on failure it is closed at once and the object stays
 * empty.
 */
#include "resolvedpath.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <QList>
#include <unistd.h>

namespace quorvane {

namespace {

struct Part {
    QByteArray name;
    bool fromLink; // the part came out of a symbolic link
};

// Empty parts and "." are dropped, ".." is kept. With "c" still to come, "x//./y" makes the list
// x, y, c.
void prepend(QList<Part>& rest, const QByteArray& path, bool fromLink) {
    QList<Part> parts;
    for (const QByteArray& name : path.split('/')) {
        if (!name.isEmpty() && name != ".")
            parts.append({name, fromLink});
    }
    rest = parts + rest;
}

// O_PATH needs no read permission on the folder itself, so folders that may only be searched can
// be passed through.
int openFolder(int at, const char* name) {
    return ::openat(at, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Whether the link, met in folder, may be followed under the protected-links rule.
bool mayFollow(int folder, const struct stat& link) {
    struct stat st {};
    if (::fstat(folder, &st) != 0)
        return false;
    // Both bits are needed: a folder of mode 1777 is shared, one of mode 0777 or 1755 is not.
    const bool shared = (st.st_mode & S_ISVTX) != 0 && (st.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == st.st_uid;
}

} // namespace

ResolvedPath::~ResolvedPath() {
    clear();
}

void ResolvedPath::clear() {
    if (m_folder >= 0)
        ::close(m_folder);
    m_folder = -1;
    m_name.clear();
    m_exists = false;
    m_status = {};
}

QByteArray ResolvedPath::folderPath() const {
    if (m_folder < 0)
        return {};
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(m_folder);
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
    // readlink() adds no terminator and cuts silently, so a full buffer may hold only part of the
    // path.
    if (length <= 0 || length == sizeof buffer)
        return {};
    return QByteArray(buffer, length);
}

int ResolvedPath::resolve(const QByteArray& path) {
    clear();
    if (path.isEmpty())
        return ENOENT;
    int folder = openFolder(AT_FDCWD, path.startsWith('/') ? "/" : ".");
    if (folder < 0)
        return errno;
    // Closes whichever folder the walk has reached. The error is passed in by value, so close()
    // cannot change it.
    const auto failWith = [&folder](int error) {
        ::close(folder);
        return error;
    };
    QList<Part> rest;
    prepend(rest, path, false);
    int hops = 0;
    while (!rest.isEmpty()) {
        const Part part = rest.takeFirst();
        // Goes up from the folder really reached; after a link that is the parent of its target,
        // not of the link.
        if (part.name == "..") {
            const int up = openFolder(folder, "..");
            if (up < 0)
                return failWith(errno);
            ::close(folder);
            folder = up;
            continue;
        }
        const int next = ::openat(folder, part.name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            // With "new.txt" missing the result is 0 and exists() is false; with "no" missing in
            // "no/new.txt" a part is left over, so it is ENOENT.
            if (errno == ENOENT && rest.isEmpty() && !part.fromLink) {
                m_folder = folder;
                m_name = part.name;
                return 0;
            }
            return failWith(errno);
        }
        struct stat st {};
        if (::fstat(next, &st) != 0) {
            const int error = errno;
            ::close(next);
            return failWith(error);
        }
        if (S_ISLNK(st.st_mode)) {
            // The link is read through its own descriptor: the one judged is the one followed.
            char buffer[PATH_MAX];
            ssize_t length = -1;
            int error = ELOOP;
            // Forty links may be followed in one call; the next one leaves error at ELOOP, which
            // also stops a cycle.
            if (++hops <= 40) {
                error = EACCES;
                if (mayFollow(folder, st)) {
                    length = ::readlinkat(next, "", buffer, sizeof buffer);
                    error = length < 0 ? errno : length == sizeof buffer ? ENAMETOOLONG : 0;
                }
            }
            ::close(next);
            if (error != 0)
                return failWith(error);
            const QByteArray target(buffer, length);
            if (target.startsWith('/')) {
                const int root = openFolder(AT_FDCWD, "/");
                if (root < 0)
                    return failWith(errno);
                ::close(folder);
                folder = root;
            }
            // Only the target's parts are marked. If "l" links to "data", then "l/new.txt" may be
            // missing, but "data" may not.
            prepend(rest, target, true);
            continue;
        }
        if (rest.isEmpty()) {
            ::close(next);
            if (S_ISDIR(st.st_mode))
                return failWith(EISDIR);
            m_folder = folder;
            m_name = part.name;
            m_exists = true;
            m_status = st;
            return 0;
        }
        ::close(folder);
        // Moved on before the type check, so that failWith() closes the new descriptor and not the
        // one closed above.
        folder = next;
        if (!S_ISDIR(st.st_mode))
            return failWith(ENOTDIR);
    }
    // The path named a folder ("/", "a/..").
    return failWith(EISDIR);
}

} // namespace quorvane
