#include "formstatefile.h"

#include "failure.h"
#include "fileexists.h"
#include "itemlimits.h"

#include <cerrno>
#include <utility>

namespace quorvane {

namespace {

bool isDiskFull(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// The reason a refusal gives, after the description of its number.
Failure withReason(Failure::Number number, const QString& reason) {
    if (reason.isEmpty())
        return Failure(number);
    return Failure(number,
                   Failure::describe(number) + QStringLiteral(" (") + reason + QStringLiteral(")"));
}

// A name or a path the system cannot take (the journal's folder deeper than PATH_MAX).
Failure nameTooLong() {
    return withReason(Failure::PathFileAccess, QStringLiteral("the name or path is too long"));
}

// The file cannot be made or opened: its path is at fault, unless there is no room for it,
// another save of it runs or it was refused for a reason of its own.
Failure openFailure(int error, const QString& reason) {
    if (isDiskFull(error))
        return Failure(Failure::DiskFull);
    if (error == ENAMETOOLONG)
        return nameTooLong();
    if (error == EBUSY)
        return withReason(Failure::FileAlreadyOpen, reason);
    if (!reason.isEmpty())
        return withReason(Failure::PermissionDenied, reason);
    return Failure(Failure::PathFileAccess);
}

// A write, the sync or the replacement failed: a file size limit counts as a full disk.
Failure writeFailure(int error, const QString& reason) {
    if (isDiskFull(error))
        return Failure(Failure::DiskFull);
    if (error == ENAMETOOLONG)
        return nameTooLong();
    if (error == EACCES || error == EPERM || error == EROFS)
        return withReason(Failure::PermissionDenied, reason);
    return Failure(Failure::DeviceIo);
}

} // namespace

FormStateFile::FormStateFile() = default;

FormStateFile::~FormStateFile() = default;

bool FormStateFile::exists(const QString& path) const {
    return ListTools::isOrdinaryFile(path);
}

void FormStateFile::open(const QString& path) {
    // The reader goes first because its callbacks hold a plain pointer to the old source, which is
    // freed further down. If the open then fails there is no reader, and atEnd() throws
    // BadFileName.
    m_reader.reset();
    auto source = std::make_unique<TextSource>();
    if (!source->open(path)) {
        if (source->error() == ENOENT)
            throw Failure(Failure::FileNotFound);
        throw Failure(Failure::PathFileAccess);
    }
    m_source = std::move(source);
    TextSource* opened = m_source.get();
    m_reader = std::make_unique<LineReader>(
        [opened](QByteArray& into) { return opened->readBytes(into); },
        [opened](qint64 firstNonAscii) { return opened->encodingFrom(firstNonAscii); },
        MaxItemLength);
}

bool FormStateFile::atEnd() {
    if (!m_reader)
        throw Failure(Failure::BadFileName);
    return m_reader->atEnd();
}

void FormStateFile::requireLine() {
    if (atEnd()) {
        // A failed read also ends the lines, so the source is asked which of the two happened.
        if (m_source->failed())
            throw Failure(Failure::DeviceIo);
        throw Failure(Failure::InputPastEnd);
    }
}

QString FormStateFile::readLine() {
    requireLine();
    QString line = m_reader->next();
    // The reader has already passed the overlong line, so a caller that goes on after this failure
    // gets the line after it.
    if (m_reader->wasCut())
        throw Failure(Failure::OutOfStringSpace);
    return line;
}

ItemText FormStateFile::readLineView() {
    requireLine();
    const ItemText line = m_reader->nextView();
    if (m_reader->wasCut())
        throw Failure(Failure::OutOfStringSpace);
    return line;
}

int FormStateFile::readLineViews(ItemText* out, int max, ItemText stop) {
    return m_reader ? m_reader->nextViews(out, max, stop) : 0;
}

ItemText FormStateFile::lastLineView() const {
    return m_reader ? m_reader->lastView() : ItemText();
}

void FormStateFile::create(const QString& path) {
    discard();
    m_path = path;
    openTarget();
    // Set only once the target is open: after a failed create() the write calls throw BadFileName
    // and commit() does nothing.
    m_started = true;
}

void FormStateFile::openTarget() {
    if (!m_target.begin(m_path))
        throw openFailure(m_target.error(), m_target.reason());
    m_open = true;
}

void FormStateFile::reserve(qsizetype characters) {
    m_lines.reserve(characters);
}

void FormStateFile::appendLine(const ItemText& line) {
    m_lines.appendLine(line);
    writeAhead();
}

void FormStateFile::writeAheadNow() {
    if (m_target.writeAhead(m_lines.asciiBytes()))
        return;
    // The save is over; commit() reports why and begins it again when asked to retry.
    m_open = false;
    m_aheadFailed = true;
}

void FormStateFile::writeLine(ItemText line) {
    if (!m_started)
        throw Failure(Failure::BadFileName);
    appendLine(line);
}

void FormStateFile::writeLines(const ItemText* first, const ItemText* last, int& written) {
    if (!m_started)
        throw Failure(Failure::BadFileName);
    m_lines.appendLines(first, last);
    written += static_cast<int>(last - first);
    writeAhead();
}

void FormStateFile::commit() {
    if (!m_started)
        return;
    if (std::exchange(m_aheadFailed, false))
        throw writeFailure(m_target.error(), m_target.reason());
    if (!m_open)
        openTarget();
    m_open = false;
    if (!m_target.commit(m_lines.bytes()))
        throw writeFailure(m_target.error(), m_target.reason());
    m_started = false;
    m_lines.clear();
}

void FormStateFile::discard() {
    m_target.discard();
    m_open = false;
    m_aheadFailed = false;
    m_started = false;
    m_lines.clear();
}
} // namespace quorvane
