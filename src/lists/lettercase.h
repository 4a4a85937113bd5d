#pragma once

#include <QString>

namespace quorvane {

// Where a rule ignores letter case, it means simple Unicode case folding, the same for every
// user and locale. These are the only places that say how.

// The key under which texts that are equal ignoring case meet.
inline QString foldedCase(const QString& text) {
    return text.toCaseFolded();
}

inline bool equalIgnoringCase(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// The order of a sorted list: letter case ignored, nothing else.
inline bool sortsBefore(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

inline bool containsIgnoringCase(QStringView text, QStringView part) {
    return text.contains(part, Qt::CaseInsensitive);
}

// Where part first stands in text at or after from, ignoring case; -1 where it does not.
inline qsizetype indexOfIgnoringCase(QStringView text, QStringView part, qsizetype from) {
    return text.indexOf(part, from, Qt::CaseInsensitive);
}

} // namespace quorvane
