#include "formstatefile.h"

#include "failure.h"
#include "textcodec.h"
#include "textfile.h"
#include "textlines.h"

#include <QFile>
#include <QFileInfo>

namespace quorvane {

namespace {

Failure openFailure(QFileDevice::FileError error) {
    if (error == QFileDevice::PermissionsError)
        return Failure(Failure::PermissionDenied, QStringLiteral("Permission denied"));
    return Failure(Failure::PathFileAccess, QStringLiteral("Path/File access error"));
}

Failure writeFailure(QFileDevice::FileError error) {
    if (error == QFileDevice::ResourceError)
        return Failure(Failure::DiskFull, QStringLiteral("Disk full"));
    if (error == QFileDevice::PermissionsError)
        return Failure(Failure::PermissionDenied, QStringLiteral("Permission denied"));
    return Failure(Failure::DeviceIo, QStringLiteral("Device I/O error"));
}

} // namespace

FormStateFile::FormStateFile() = default;

FormStateFile::~FormStateFile() = default;

bool FormStateFile::exists(const QString& path) const {
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

QStringList FormStateFile::readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!QFileInfo::exists(path))
            throw Failure(Failure::FileNotFound, QStringLiteral("File not found"));
        throw openFailure(file.error());
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(Failure::DeviceIo, QStringLiteral("Device I/O error"));
    return TextLines::split(TextCodec::decode(bytes));
}

void FormStateFile::create(const QString& path) {
    discard();
    m_path = path;
    openTarget();
    m_started = true;
}

// QSaveFile would write its temporary file and only fail at the rename; a folder in the way
// is an open failure, like any other target that cannot be written. So is a FIFO or a device,
// which the rename would replace with a regular file.
void FormStateFile::openTarget() {
    if (QFileInfo::exists(m_path) && !TextFile::isRegularFile(m_path))
        throw Failure(Failure::PathFileAccess, QStringLiteral("Path/File access error"));
    auto target = std::make_unique<QSaveFile>(m_path);
    if (!target->open(QIODevice::WriteOnly))
        throw openFailure(target->error());
    m_target = std::move(target);
}

void FormStateFile::writeLine(const QString& line) {
    if (!m_started)
        throw Failure(Failure::BadFileName, QStringLiteral("Bad file name or number"));
    m_lines.appendLine(line);
}

void FormStateFile::commit() {
    if (!m_started)
        return;
    if (!m_target)
        openTarget();

    const QByteArray bytes = m_lines.bytes();

    const bool written = m_target->write(bytes) == bytes.size();
    const QFileDevice::FileError writeError = m_target->error();
    if (!written || !m_target->commit()) {
        const QFileDevice::FileError error =
            writeError != QFileDevice::NoError ? writeError : m_target->error();
        m_target.reset();
        throw writeFailure(error);
    }
    m_target.reset();
    m_started = false;
    m_lines.clear();
}

void FormStateFile::discard() {
    if (m_target)
        m_target->cancelWriting();
    m_target.reset();
    m_started = false;
    m_lines.clear();
}

} // namespace quorvane
