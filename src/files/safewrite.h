#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quorvane {

// Replaces a file's content so that a save never costs the file that was there. Every write,
// the sync and the replacement are checked; a failure gives the reason as an errno value.
//
// - A file that belongs to the user, has one name and lies in a folder that takes new files is
//   replaced atomically: the bytes go to a temporary file beside it, which is synced and then
//   renamed over it. Its mode and group are kept. Where the file system allows, the temporary
//   file gets its name only once complete, just before the rename.
// - Otherwise (a read-only folder holding a writable file, a file with several hard links, a
//   file of another owner) the file is written in place, so that its links, owner and mode
//   stay; its old content is kept in memory and written back when the write fails.
// - A symbolic link is followed only where the kernel's protected-links rule lets this user
//   follow it: in a sticky folder that others may write, a link that belongs neither to the
//   user nor to the folder's owner is refused. A link whose target does not exist is refused
//   too, so a save never creates a file somewhere else. A link stays a link.
// - Only a regular file is ever replaced; a folder, FIFO or device at the path is refused.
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

private:
    bool fail(Stage stage, int error);
    bool commitByRename(QByteArrayView bytes);
    bool commitInPlace(QByteArrayView bytes);
    bool giveName();

    QByteArray m_target;    // the file itself, links resolved
    QByteArray m_temporary; // the temporary file of a replacement by rename, once named
    bool m_unnamed = false; // the temporary file has no name yet (O_TMPFILE)
    int m_fd = -1;
    bool m_inPlace = false;
    QByteArray m_old; // an in-place write's old content
    int m_error = 0;
    Stage m_stage = Stage::None;
};

} // namespace quorvane
