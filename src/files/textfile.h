#pragma once

#include <QString>
#include <QStringList>

namespace quorvane {

// Writing our text files and the one test of what counts as a file to read or replace.
// Reading goes through TextSource, piece by piece.
class TextFile {
public:
    // Replaces the file at path with the lines, each ended by CR LF, in the encoding
    // TextCodec::encodeLines chooses, through SafeWrite: on any failure (empty path, missing
    // folder, read-only file, a folder or special file at path, a failing write, a refused
    // link) the old file stays as it was, no file appears, and the answer is false.
    static bool write(const QString& path, const QStringList& lines);

    // Whether path names a regular file, following symbolic links as a load does.
    static bool isRegularFile(const QString& path);
};

} // namespace quorvane
