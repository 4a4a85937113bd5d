#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <sys/stat.h>

namespace quorvane {

class ResolvedPath;

// The old content of a file that is about to be written in place, kept in the user's state
// folder ($XDG_STATE_HOME/Quorvane) and synced before the file changes, so that a save killed
// in the middle can be undone at the next start. With it go what identifies the file (device,
// inode, size, time) and the new content with its size and hash, which tell a file this save
// left half-written from one that something else has changed since.
class RollbackJournal {
public:
    RollbackJournal() = default;
    ~RollbackJournal();
    RollbackJournal(const RollbackJournal&) = delete;
    RollbackJournal& operator=(const RollbackJournal&) = delete;

    // Writes and syncs the journal of the file st describes, at file in its folder; 0 or an
    // errno value.
    int keep(const ResolvedPath& file, const struct stat& st, QByteArrayView oldBytes,
             QByteArrayView newBytes);
    // Removes the journal once the file is complete and synced; 0 or an errno value.
    int remove();

    // The folder journals go to; empty when there is no home.
    static QString folder();

    struct Recovery {
        int rolledBack = 0; // files put back to their old content
        int dropped = 0;    // journals of files that were complete
        int kept = 0;       // files changed by something else since, or not to be found
    };
    // Rolls back every file a killed save left half-written, as the program starts.
    static Recovery recover();

private:
    int m_folder = -1;
    QByteArray m_name;
};

} // namespace quorvane
