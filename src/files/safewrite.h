#pragma once

#include "resolvedpath.h"
#include "rollbackjournal.h"

#include <memory>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quorvane {

// Replaces a file's content so that a save never costs or exposes the file that was there.
// The path is resolved once, on folder descriptors (ResolvedPath), and every later step works
// relative to the folder found: a folder or the file swapped for a link during the save
// changes nothing outside it. Every call is checked; a failure gives the reason as an errno.
//
// - One save of a file at a time: begin() takes an open-file-description lock on the file
//   found and holds it until the save ends, across processes and threads alike. A save that
//   finds its file locked waits up to LockWaitMilliseconds, then fails with EBUSY.
// - A file with one name that belongs to the user (to anyone, for root), in a folder that
//   takes new files, is replaced atomically: the bytes go to a temporary file in that folder;
//   then it gets the old file's owner and group, its mode exactly (set-ID and sticky bits
//   included), its ACL and every other extended attribute (capabilities included), all checked;
//   then it is synced and renamed over the file, and the folder is synced. The bytes may go to
//   it while they are still being made (writeAhead()), and a large save's are synced meanwhile
//   on a thread of its own, so that the sync before the rename waits for the last. Where any of
//   that cannot be carried over, the file is written in place instead. Where the file system
//   allows, the temporary file gets its name only once complete; a named one is locked and marked
//   (an extended attribute) from its creation until after its rename, and the next save of the
//   file removes one a killed save left, and nothing else.
// - A new file gets what the kernel gives any new file in its folder (umask, default ACL).
// - Otherwise (a read-only folder holding a writable file, several hard links, another owner)
//   the file is written in place, so that its links, owner and mode stay. Its old content is
//   copied first into a synced rollback journal (RollbackJournal), written back when the write
//   fails, and rolled back at the next start when the save was killed. What the kernel takes
//   on a write (set-ID bits, capabilities) is put back after it; a file whose set-ID bits or
//   capabilities this process could not put back is refused (EPERM).
// - A symbolic link is followed only where the protected-links rule lets this user follow it;
//   a dangling link is refused, so a save never creates a file somewhere else. A link stays a
//   link. Only a regular file is ever replaced.
// - Another user's file in a sticky folder that everyone may write is refused (EACCES), as the
//   kernel's protected-regular rule refuses opens that may create it, unless it belongs to the
//   folder's owner.
//
// On any failure the old file is as it was and no temporary file is left. An object holds no
// state but its own save's; separate objects may save on separate threads.
class SafeWrite {
public:
    enum class Stage { None, Open, Write };

    SafeWrite();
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

    // Writes the whole pieces of content not yet written, so that their writeback starts while
    // the rest is made: content is the start of what commit() will be given, and each call
    // gives a longer start of the same bytes. Where the file is written in place nothing goes
    // ahead, as its journal is kept from the whole content. False when the write failed; then
    // the old file stays and the write is over, as after a failed commit().
    bool writeAhead(QByteArrayView content);
    // How much of the content is written already; a call to writeAhead() with less than
    // PieceBytes more than this writes nothing.
    qsizetype writtenAhead() const { return m_written; }
    static constexpr qsizetype PieceBytes = qsizetype{1} << 18;
    // From this much written ahead on, what went ahead is synced meanwhile.
    static constexpr qsizetype SyncAheadFrom = 4 * PieceBytes;

    // The errno value of the last failure and the stage it happened in.
    int error() const { return m_error; }
    Stage failedStage() const { return m_stage; }
    // Why the save was refused, in words, where error() alone does not tell (a busy file, a
    // file of another user in a shared folder, an identity that cannot be kept); else empty.
    const QString& reason() const { return m_reason; }

    // How long a save waits for another save of the same file.
    static constexpr int LockWaitMilliseconds = 5000;

    // begin() and commit() in one.
    static bool write(const QString& path, QByteArrayView bytes);

    // For tests: a call between the steps of a save, named as they happen ("resolved",
    // "created", "written ahead" after each piece that goes ahead, "written", "named",
    // "renamed"; in place "opened", "journaled", "written", "synced"), the named temporary file
    // that file systems without O_TMPFILE need, and a shorter wait for a busy file (milliseconds;
    // -1 for LockWaitMilliseconds).
    struct TestHooks {
        void (*step)(const char* name) = nullptr;
        bool namedTemporary = false;
        int lockWait = -1;
    };
    static void setTestHooks(const TestHooks& hooks);

private:
    class SyncAhead;
    bool fail(Stage stage, int error, const char* reason = nullptr);
    bool lockTarget(const QByteArray& path);
    bool refusedInSharedFolder(const struct stat& st) const;
    bool beginInPlace();
    bool commitByRename(QByteArrayView bytes);
    bool commitInPlace(QByteArrayView bytes);
    bool giveName();
    bool createTemporary(bool exists);
    void dropTemporary();
    bool carryIdentity(const struct stat& st);
    void removeStaleTemporaries();

    ResolvedPath m_target;   // the file itself: its folder and its name there
    int m_lock = -1;         // the file found, open and locked for the save's whole life
    struct stat m_old {};    // the file found, as locked
    int m_syncFolder = -1;   // the same folder opened for its sync
    QByteArray m_temporary;  // the temporary file's name in that folder, once named
    bool m_unnamed = false;  // the temporary file has no name yet (O_TMPFILE)
    int m_fd = -1;           // the temporary file
    qsizetype m_written = 0; // the bytes of the content in it so far
    std::unique_ptr<SyncAhead> m_syncAhead; // syncs what went ahead while the rest is made
    bool m_writeTakesIdentity = false;      // set-ID bits or capabilities, carried again after it
    bool m_inPlace = false;
    RollbackJournal m_journal;
    int m_error = 0;
    Stage m_stage = Stage::None;
    QString m_reason;
};

} // namespace quorvane
