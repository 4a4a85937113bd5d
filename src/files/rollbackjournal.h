#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <sys/stat.h>

namespace quorvane {

class ResolvedPath;

// The old content of a file that is about to be written in place, kept in the user's state
// folder ($XDG_STATE_HOME/Quorvane) and synced before the file changes, so that a save killed
// in the middle can be undone at the next start. With it go what identifies the file (device,
// inode, size, times, mode, capabilities) and a hash of every 4 KiB page of the new content
// (split where the old content ends), which tell a file this save left half-written from one
// that something else has changed since. The journal is locked (an open-file-description lock) from
// before it has a name until it is removed, so the recovery at a start leaves the journal of a
// running save alone. The old content is copied from the file and back in pieces, never held whole.
class RollbackJournal {
public:
    RollbackJournal() = default;
    ~RollbackJournal();
    RollbackJournal(const RollbackJournal&) = delete;
    RollbackJournal& operator=(const RollbackJournal&) = delete;

    // Writes and syncs the journal of the file open at fd (found as file), copying its content
    // from fd; 0 or an errno value.
    int keep(const ResolvedPath& file, int fd, QByteArrayView newBytes);
    // Writes the kept content, mode and capabilities back into fd and syncs it; 0 or an errno
    // value. The journal stays until remove().
    int restore(int fd) const;
    // Puts back on fd the mode and capabilities the file had when kept, which a write takes.
    bool putBackIdentity(int fd) const;
    // Removes the journal once the file is whole and synced; 0 or an errno value.
    int remove();
    // Lets the journal go without removing it (its lock ends), for the next start to use.
    void release();

    // The folder journals go to; empty when there is no home.
    static QString folder();

    struct Recovery {
        QStringList rolledBack; // files put back to their old content
        int dropped = 0;        // journals of files that were complete
        int busy = 0;           // journals of saves still running, left alone
        // Journals that cannot be used (damaged, for a file changed or replaced since, not
        // found, or in a folder others may write): each moved aside once, as name.unusable,
        // with the file it was for, or the journal's name where that is unknown.
        QStringList movedAside;
    };
    // Rolls back every file a killed save left half-written, as the program starts.
    static Recovery recover();

    // The identity a write in place keeps: the mode and capabilities the kernel strips when
    // an unprivileged process writes, put back after the write. False when this process could
    // not put them back.
    static bool canKeepIdentity(const struct stat& st, bool hasCapability);

private:
    int m_folder = -1;
    int m_fd = -1;
    QByteArray m_name;
    qint64 m_oldStart = 0; // where the old content begins in the journal
    qint64 m_oldSize = 0;
    mode_t m_mode = 0;
    QByteArray m_capability;
    bool m_hasCapability = false;
};

} // namespace quorvane
