#pragma once

#include "resolvedpath.h"
#include "rollbackjournal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quorvane {

// Replaces a file's content so that a save never costs or exposes the file that was there.
// The path is resolved once, on folder descriptors (ResolvedPath), and every later step works
// relative to the folder found: a folder or the file swapped for a link during the save
// changes nothing outside it. Every call is checked; a failure gives the reason as an errno.
//
// - A file with one name that belongs to the user (to anyone, for root), in a folder that
//   takes new files, is replaced atomically: the bytes go to a temporary file in that folder,
//   which is synced and renamed over it, and the folder is synced. The temporary file gets the
//   old file's owner and group, its mode exactly, its ACL and its other extended attributes;
//   where any of that cannot be carried over, the file is written in place instead. Where the
//   file system allows, the temporary file gets its name only once complete; otherwise it is
//   locked while written, and the next save of the file removes one a killed save left.
// - A new file gets what the kernel gives any new file in its folder (umask, default ACL).
// - Otherwise (a read-only folder holding a writable file, several hard links, another owner)
//   the file is written in place, so that its links, owner and mode stay. Its old content is
//   kept first in a synced rollback journal (RollbackJournal), written back when the write
//   fails, and rolled back at the next start when the save was killed.
// - A symbolic link is followed only where the protected-links rule lets this user follow it;
//   a dangling link is refused, so a save never creates a file somewhere else. A link stays a
//   link. Only a regular file is ever replaced.
//
// On any failure the old file is as it was and no temporary file is left.
class SafeWrite {
public:
    enum class Stage { None, Open, Write };

    SafeWrite() = default;
    ~SafeWrite();
    SafeWrite(const SafeWrite&) = delete;
    SafeWrite& operator=(const SafeWrite&) = delete;

    // Checks the target and gets ready to replace it; false when it cannot be written.
    bool begin(const QString& path);
    // Makes bytes the whole content of the file begun; false when that failed, and then the
    // old file stays. Either way the write is over and begin() must come again.
    bool commit(QByteArrayView bytes);
    // Gives up a write begun; the old file stays.
    void discard();

    // The errno value of the last failure and the stage it happened in.
    int error() const { return m_error; }
    Stage failedStage() const { return m_stage; }

    // begin() and commit() in one.
    static bool write(const QString& path, QByteArrayView bytes);

    // For tests: a call between the steps of a save, named as they happen ("resolved",
    // "created", "written", "named", "renamed"; in place "opened", "journaled", "written",
    // "synced"), and the named temporary file that file systems without O_TMPFILE need.
    struct TestHooks {
        void (*step)(const char* name) = nullptr;
        bool namedTemporary = false;
    };
    static void setTestHooks(const TestHooks& hooks);

private:
    bool fail(Stage stage, int error);
    bool commitByRename(QByteArrayView bytes);
    bool commitInPlace(QByteArrayView bytes);
    bool giveName();
    bool createTemporary(bool exists);
    bool carryIdentity(const struct stat& st);
    void removeStaleTemporaries();

    ResolvedPath m_target;  // the file itself: its folder and its name there
    int m_syncFolder = -1;  // the same folder opened for its sync
    QByteArray m_temporary; // the temporary file's name in that folder, once named
    bool m_unnamed = false; // the temporary file has no name yet (O_TMPFILE)
    int m_fd = -1;
    bool m_inPlace = false;
    QByteArray m_old; // an in-place write's old content
    struct stat m_opened {};
    RollbackJournal m_journal;
    int m_error = 0;
    Stage m_stage = Stage::None;
};

} // namespace quorvane
