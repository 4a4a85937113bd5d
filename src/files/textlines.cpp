/*
 * Cuts text into lines in one forward pass from CR to CR.
 */
#include "textlines.h"

namespace quorvane {

QStringList TextLines::split(QStringView text) {
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        const qsizetype cr = text.indexOf(u'\r', start);
        if (cr < 0) {
            lines.append(text.sliced(start).toString());
            break;
        }
        lines.append(text.sliced(start, cr - start).toString());
        start = cr + 1;
        // An LF is dropped only right after a CR: "a\r\nb\nc" gives "a" and "b\nc".
        if (start < n && text[start] == u'\n')
            ++start;
    }
    return lines;
}

} // namespace quorvane
