#pragma once

#include <optional>
#include <QString>
#include <QStringList>

namespace quorvane {

// Whole-file reading and writing for our text files, so that no routine hangs on a special
// file and no failed save costs the user the file that was there.
class TextFile {
public:
    // The decoded text of the regular file at path (a symbolic link to one counts), read in one
    // go; nothing for an empty path, a missing file, a folder, a FIFO, a device or a file that
    // cannot be opened. Such files are never opened for long: a FIFO is opened without
    // blocking and let go. A read that fails midway gives the text read until then.
    static std::optional<QString> read(const QString& path);

    // Replaces the file at path with the lines, each ended by CR LF, in the encoding
    // TextCodec::encodeLines chooses. The text goes to a temporary file in the same folder
    // that is renamed into place only when complete, so on any failure (empty path, missing
    // folder, read-only file or folder, a folder or special file at path, a failing write)
    // the old file stays as it was, no file appears, and the answer is false.
    static bool write(const QString& path, const QStringList& lines);

    // Whether path names a regular file, following symbolic links.
    static bool isRegularFile(const QString& path);
};

} // namespace quorvane
