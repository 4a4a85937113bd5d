/*
 * Answers whether a path leads to an ordinary file, either by name or by a pattern in its last
 * part. FileExists splits off that last part and hands a plain name to isOrdinaryFile. Otherwise
 * it walks the folder's entries through a descriptor until one passes both matches and a file type
 * check.
 */
#include "fileexists.h"

#include "resolvedpath.h"
#include "textfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::ListTools {

namespace {

bool hasWildcards(QStringView name) {
    return name.contains(u'*') || name.contains(u'?');
}

// "*" and "?" only: the usual backtracking over the last star, linear in practice.
bool matches(QStringView pattern, QStringView name) {
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype star = -1;
    qsizetype resume = 0;
    while (n < name.size()) {
        // A star in the pattern must fall through to the next branch even when the name holds a
        // literal star there, or it would stand for that one character only.
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n]) &&
            pattern[p] != u'*') {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (star >= 0) {
            // The last star takes one more character and the rest is tried again: for "*.txt" on
            // "a.b.txt", the dot at 1 fails at "b", and the retry succeeds from 3.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool isOrdinaryFile(const QString& path) {
    const QString clean = QDir::fromNativeSeparators(path);
    // Without a slash lastIndexOf gives -1, so the name is the whole path.
    const QString name = clean.sliced(clean.lastIndexOf(u'/') + 1);
    return !name.isEmpty() && !name.startsWith(u'.') && TextFile::isRegularFile(clean);
}

bool FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QString clean = QDir::fromNativeSeparators(path);
    const QString name = clean.sliced(clean.lastIndexOf(u'/') + 1);
    if (name.isEmpty())
        return false;
    if (!hasWildcards(name))
        return isOrdinaryFile(clean);

    // The folder is found on descriptors and read through one, so that its path may be longer
    // than PATH_MAX. The pattern itself stands as a missing last name.
    ResolvedPath where;
    if (where.resolve(QFile::encodeName(clean)) != 0)
        return false;
    const int fd = ::openat(where.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* entries = ::fdopendir(fd);
    // Only a successful fdopendir takes over fd; from then on closedir closes it.
    if (entries == nullptr) {
        ::close(fd);
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(entries)) {
        struct stat st {};
        const QString entryName = QFile::decodeName(entry->d_name);
        // The raw d_name goes to fstatat, since decoding may not be reversible; flag 0 follows
        // links.
        if (!entryName.startsWith(u'.') && matches(name, entryName) &&
            ::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) {
            found = true;
            break;
        }
    }
    ::closedir(entries);
    return found;
}

} // namespace quorvane::ListTools
