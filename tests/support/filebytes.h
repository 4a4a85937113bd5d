#pragma once

// A file's raw bytes, read and written whole, for tests that check what a routine wrote or
// hand it exactly the bytes they mean.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace quorvane::test {

// The file's bytes, or "<missing>" when it cannot be read.
inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Replaces the file's content with bytes; a failure fails the test.
inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace quorvane::test
