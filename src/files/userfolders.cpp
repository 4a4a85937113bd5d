/*
 * Works out the user's folders from the environment, with the password database as fallback for
 * the home. The data and state folders differ only in the variable and default they pass to one
 * helper.
 */
#include "userfolders.h"

#include <pwd.h>
#include <QByteArray>
#include <QFile>
#include <unistd.h>
#include <vector>

namespace quorvane {

namespace {

bool isAbsolute(const QByteArray& path) {
    return path.startsWith('/');
}

QString xdgFolder(const char* variable, const char* underHome) {
    const QByteArray value = qgetenv(variable);
    if (isAbsolute(value))
        return QFile::decodeName(value);
    const QString home = userHome();
    // An empty home is passed on, since appending to it would name a folder under the root.
    return home.isEmpty() ? QString() : home + QLatin1Char('/') + QLatin1String(underHome);
}

} // namespace

QString userHome() {
    const QByteArray home = qgetenv("HOME");
    if (isAbsolute(home))
        return QFile::decodeName(home);
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() gives -1 when there is no fixed limit.
    std::vector<char> buffer(size > 0 ? size_t(size) : size_t(16384));
    passwd entry{};
    passwd* found = nullptr;
    // ERANGE means the entry did not fit, so the buffer doubles until it does.
    while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    if (found == nullptr || found->pw_dir == nullptr || !isAbsolute(found->pw_dir))
        return QString();
    return QFile::decodeName(found->pw_dir);
}

QString userDataHome() {
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

QString userStateHome() {
    return xdgFolder("XDG_STATE_HOME", ".local/state");
}

} // namespace quorvane
