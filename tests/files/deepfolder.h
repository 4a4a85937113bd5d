#pragma once

// Folders deep enough for a path longer than PATH_MAX, made, read and removed on descriptors:
// no call that takes the whole path would reach them.

#include "descriptorio.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::test {

class DeepFolder {
public:
    explicit DeepFolder(const QString& base)
        : m_base(base) {
        int at = ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QByteArray path = QFile::encodeName(base);
        while (at >= 0 && path.size() <= PATH_MAX + 200) {
            ::mkdirat(at, folderName().constData(), 0700);
            const int next =
                ::openat(at, folderName().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(at);
            at = next;
            path += '/' + folderName();
            ++m_depth;
        }
        m_fd = at;
        m_path = QFile::decodeName(path);
    }
    ~DeepFolder() {
        if (m_fd >= 0)
            ::close(m_fd);
        const int base =
            ::open(QFile::encodeName(m_base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        removeTree(base, folderName().constData());
        ::close(base);
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    bool isValid() const { return m_fd >= 0; }
    // Mounts a small tmpfs below the deepest folder, as x/m, and works in it from then on; for
    // a child in a mount namespace of its own. The kernel mounts nothing on a folder deeper
    // than PATH_MAX, so x is moved down there once mounted, to the deepest folder as found
    // anew in this namespace.
    bool mountFileSystem() {
        const QByteArray base = QFile::encodeName(m_base);
        const int at = ::open(base.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int deepest = ::dup(at);
        for (int i = 0; deepest >= 0 && i < m_depth; ++i) {
            const int next =
                ::openat(deepest, folderName().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(deepest);
            deepest = next;
        }
        const bool mounted =
            deepest >= 0 && ::mkdirat(at, "x", 0700) == 0 && ::mkdirat(at, "x/m", 0700) == 0 &&
            ::mount("tmpfs", (base + "/x/m").constData(), "tmpfs", 0, "size=1m") == 0 &&
            ::renameat(at, "x", deepest, "x") == 0;
        if (at >= 0)
            ::close(at);
        ::close(m_fd);
        m_fd = mounted ? ::openat(deepest, "x/m", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        if (deepest >= 0)
            ::close(deepest);
        m_path += QStringLiteral("/x/m");
        return m_fd >= 0;
    }
    // The deepest folder's path, longer than PATH_MAX.
    QString path() const { return m_path; }
    QString filePath(const char* name) const { return m_path + u'/' + QLatin1String(name); }

    bool write(const char* name, const QByteArray& bytes) const {
        const int fd = ::openat(m_fd, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const bool wrote = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) ==
                                          ssize_t(bytes.size());
        if (fd >= 0)
            ::close(fd);
        return wrote;
    }
    // The file's bytes, or "<missing>" when it cannot be read.
    QByteArray read(const char* name) const {
        const int fd = ::openat(m_fd, name, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return "<missing>";
        QByteArray bytes;
        (void)readAll(fd, bytes);
        ::close(fd);
        return bytes;
    }
    // A second name for the file.
    bool link(const char* name, const char* second) const {
        return ::linkat(m_fd, name, m_fd, second, 0) == 0;
    }
    struct stat status(const char* name) const {
        struct stat st {};
        ::fstatat(m_fd, name, &st, AT_SYMLINK_NOFOLLOW);
        return st;
    }
    // The names in the deepest folder, sorted.
    QStringList entries() const {
        QStringList names;
        const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (DIR* listing = fd >= 0 ? ::fdopendir(fd) : nullptr) {
            while (const dirent* entry = ::readdir(listing)) {
                const QByteArray name = entry->d_name;
                if (name != "." && name != "..")
                    names << QFile::decodeName(name);
            }
            ::closedir(listing);
        }
        names.sort();
        return names;
    }

private:
    static QByteArray folderName() { return QByteArray(200, 'd'); }

    static void removeTree(int parent, const char* name) {
        const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (DIR* entries = fd >= 0 ? ::fdopendir(fd) : nullptr) {
            while (const dirent* entry = ::readdir(entries)) {
                const QByteArray child = entry->d_name;
                if (child == "." || child == "..")
                    continue;
                if (entry->d_type == DT_DIR)
                    removeTree(fd, child.constData());
                else
                    ::unlinkat(fd, child.constData(), 0);
            }
            ::closedir(entries);
        }
        ::unlinkat(parent, name, AT_REMOVEDIR);
    }

    QString m_base;
    QString m_path;
    int m_fd = -1;
    int m_depth = 0; // folders below the base
};

} // namespace quorvane::test
