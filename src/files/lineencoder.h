#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace quorvane {

// Gathers the lines of a file, each ended by CR LF, and gives the file's bytes in the
// encoding TextCodec chooses for them. Lines stay bytes for as long as they are ASCII, the
// usual case, so a large save touches each text once.
class LineEncoder {
public:
    void reserve(qsizetype characters);
    void appendLine(QStringView line);
    QByteArray bytes();
    void clear();

private:
    QByteArray m_ascii; // every line so far, while all are ASCII: m_size bytes in use
    qsizetype m_size = 0;
    QString m_text; // every line so far, once one is not
    bool m_plain = true;
};

} // namespace quorvane
