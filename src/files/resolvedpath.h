#pragma once

#include <QByteArray>
#include <sys/stat.h>

namespace quorvane {

// A path resolved component by component on open folder descriptors, so that a folder or link
// swapped in after a check cannot redirect what follows: every later step works relative to
// folder(). A symbolic link is judged at the moment it is met, by the kernel's protected-links
// rule (in a sticky folder that others may write, only links of the user or of the folder's
// owner are followed), whether or not the system enables that rule. A missing last component
// is fine unless a link named it, so that nothing is ever created through a dangling link.
class ResolvedPath {
public:
    ResolvedPath() = default;
    ~ResolvedPath();
    ResolvedPath(const ResolvedPath&) = delete;
    ResolvedPath& operator=(const ResolvedPath&) = delete;

    // 0 or an errno value (EACCES for a refused link, EISDIR for a path that ends in a folder).
    int resolve(const QByteArray& path);
    void clear();

    // The folder of the last component, an O_PATH descriptor.
    int folder() const { return m_folder; }
    // The last component's name in folder(), never a link once resolved.
    const QByteArray& name() const { return m_name; }
    bool exists() const { return m_exists; }
    // The last component as it was when met (valid when exists()).
    const struct stat& status() const { return m_status; }
    // Where the folder lies now, for messages and for finding the file again, however long
    // its path; 0 or an errno value (the folder no longer reachable, or not readable on the
    // way up where its path is longer than PATH_MAX).
    int folderPath(QByteArray& path) const;

private:
    int m_folder = -1;
    QByteArray m_name;
    bool m_exists = false;
    struct stat m_status {};
};

} // namespace quorvane
