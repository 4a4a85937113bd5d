#pragma once

#include "itemtext.h"
#include "listbox.h"
#include "narrowingcopy.h"

#include <algorithm>
#include <cstring>
#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

namespace quorvane {

// Gathers the lines of a file, each ended by CR LF, and gives the file's bytes in the
// encoding TextCodec chooses for them. Lines stay bytes for as long as they are ASCII, the
// usual case, so a large save touches each text once.
class LineEncoder {
public:
    void reserve(qsizetype characters);
    // Inline, as a large save appends many short lines.
    void appendLine(QStringView line) {
        if (!m_plain || !appendAscii(line))
            appendAny(line);
    }
    // An 8-bit line, as a list keeps it.
    void appendLine(QLatin1StringView line);
    // An 8-bit line known to be ASCII: a copy of its bytes.
    void appendAsciiLine(QLatin1StringView line) {
        const qsizetype n = line.size();
        if (!m_plain || m_ascii.size() - m_size < n + 2) {
            appendLine(line);
            return;
        }
        char* const out = m_ascii.data() + m_size;
        copyShort(out, line.data(), static_cast<std::size_t>(n));
        out[n] = '\r';
        out[n + 1] = '\n';
        m_size += n + 2;
    }
    // A text as a list keeps it, 8-bit or UTF-16.
    void appendLine(const ItemText& line) {
        if (line.isAscii())
            appendAsciiLine(line.latin1());
        else
            line.visit([&](auto text) { appendLine(text); });
    }
    // The lines in order, as appendLine() of each would add them.
    void appendLines(const ItemText* first, const ItemText* last);
    QByteArray bytes();
    // Starts again with no line; the room stays with this thread for the next encoder's
    // reserve().
    void clear();
    // While every line so far is ASCII, their bytes, which begin bytes() whatever follows;
    // empty once one is not.
    QByteArrayView asciiBytes() const {
        return QByteArrayView(m_ascii.constData(), m_plain ? m_size : 0);
    }
    qsizetype asciiSize() const { return m_plain ? m_size : 0; }

private:
    // An ASCII line that fits in the room left; false, with nothing changed, for any other.
    bool appendAscii(QStringView line);
    void appendAny(QStringView line);
    // Leaves the ASCII bytes for the text, for a line that is not ASCII.
    void becomeText();
    // ASCII lines that lie back to back in memory up to end, bytes with their line ends.
    void appendPacked(const ItemText* first, const ItemText* last, const char* end,
                      qsizetype bytes);

    QByteArray m_ascii; // every line so far, while all are ASCII: m_size bytes in use
    qsizetype m_size = 0;
    QString m_text; // every line so far, once one is not
    bool m_plain = true;
};

// The characters of the first count texts of a list, to reserve room for its lines at once.
inline qsizetype textLength(const ListBox& list, ListBox::Index count) {
    qsizetype characters = 0;
    list.visitTexts(0, count, [&](const ItemText* item, const ItemText* last) {
        for (; item != last; ++item)
            characters += item->size();
    });
    return characters;
}

inline bool LineEncoder::appendAscii(QStringView line) {
    const qsizetype n = line.size();
    if (m_ascii.size() - m_size < n + 2)
        return false;
    char* const out = m_ascii.data() + m_size;
    const char16_t* const in = line.utf16();
    if (narrowingCopy(in, n, out) >= 0x80)
        return false;
    out[n] = '\r';
    out[n + 1] = '\n';
    m_size += n + 2;
    return true;
}

} // namespace quorvane
