/*
 * Tells whether a path names an ordinary file, where the last part may hold wildcards. The path is
 * split at its last slash; a plain name is tested directly, while a pattern is matched against the
 * folder's entries until one fits and passes the same test.
 */
#include "fileexists.h"

#include "textfile.h"

#include <QDir>
#include <QDirIterator>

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
        // A star in the pattern is a wildcard even where the name has a '*' itself, so it is kept
        // out of this branch.
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n]) &&
            pattern[p] != u'*') {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (star >= 0) {
            // Lets the last star take one more character and tries again. With "a*b" and "acbb",
            // the star first takes nothing, then "c", then "cb", and the final "b" matches.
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

bool isOrdinary(const QString& folder, const QString& name) {
    return !name.startsWith(u'.') && TextFile::isRegularFile(folder + name);
}

} // namespace

bool isOrdinaryFile(const QString& path) {
    const QString clean = QDir::fromNativeSeparators(path);
    const qsizetype slash = clean.lastIndexOf(u'/');
    // Without a slash the index is -1, so the whole path is the name and the folder is empty.
    const QString name = clean.sliced(slash + 1);
    return !name.isEmpty() && isOrdinary(clean.left(slash + 1), name);
}

bool FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QString clean = QDir::fromNativeSeparators(path);
    const qsizetype slash = clean.lastIndexOf(u'/');
    const QString folder = clean.left(slash + 1);
    const QString name = clean.sliced(slash + 1);
    if (name.isEmpty())
        return false;
    if (!hasWildcards(name))
        return isOrdinaryFile(clean);

    QDirIterator entries(folder.isEmpty() ? QStringLiteral(".") : folder,
                         QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QString entry = entries.fileName();
        if (matches(name, entry) && isOrdinary(folder, entry))
            return true;
    }
    return false;
}

} // namespace quorvane::ListTools
