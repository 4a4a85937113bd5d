#include "formstatefile.h"

#include "failure.h"
#include "textcodec.h"
#include "textfile.h"
#include "textlines.h"

#include <cerrno>
#include <QFile>
#include <QFileInfo>

namespace quorvane {

namespace {

bool isDiskFull(int error) {
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

// The file cannot be made or opened: its path is at fault, unless there is no room for it.
Failure openFailure(int error) {
    if (isDiskFull(error))
        return Failure(Failure::DiskFull, QStringLiteral("Disk full"));
    return Failure(Failure::PathFileAccess, QStringLiteral("Path/File access error"));
}

// A write, the sync or the replacement failed: a file size limit counts as a full disk.
Failure writeFailure(int error) {
    if (isDiskFull(error))
        return Failure(Failure::DiskFull, QStringLiteral("Disk full"));
    if (error == EACCES || error == EPERM || error == EROFS)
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
        if (file.error() == QFileDevice::PermissionsError)
            throw Failure(Failure::PermissionDenied, QStringLiteral("Permission denied"));
        throw Failure(Failure::PathFileAccess, QStringLiteral("Path/File access error"));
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

void FormStateFile::openTarget() {
    if (!m_target.begin(m_path))
        throw openFailure(m_target.error());
    m_open = true;
}

void FormStateFile::writeLine(const QString& line) {
    if (!m_started)
        throw Failure(Failure::BadFileName, QStringLiteral("Bad file name or number"));
    m_lines.appendLine(line);
}

void FormStateFile::commit() {
    if (!m_started)
        return;
    if (!m_open)
        openTarget();
    m_open = false;
    if (!m_target.commit(m_lines.bytes()))
        throw writeFailure(m_target.error());
    m_started = false;
    m_lines.clear();
}

void FormStateFile::discard() {
    m_target.discard();
    m_open = false;
    m_started = false;
    m_lines.clear();
}
} // namespace quorvane
