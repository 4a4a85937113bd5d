#pragma once

#include <algorithm>
#include <QList>
#include <QString>

namespace quorvane {

// Where a rule ignores letter case, it means simple Unicode case folding, the same for every
// user and locale; the search also finds what lower-casing finds. These are the only places
// that say how.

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

namespace detail {
inline bool isAscii(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

// Each character lower-cased alone (Unicode's simple mapping). Qt knows only the full mapping of
// the dotted capital I ("i" and a combining dot), and QChar::toLower() leaves it as it is; it is
// the one character whose full lower case is longer.
inline QList<uint> simpleLowerCase(QStringView text) {
    QList<uint> lower = text.toUcs4();
    for (uint& c : lower)
        c = c == 0x130 ? uint(u'i') : QChar::toLower(c);
    return lower;
}
} // namespace detail

// The search of a list: part is found where the case-folded text holds the case-folded part, or
// the lower-cased text holds the lower-cased part. Folding alone misses what lower-casing finds
// ("i" in "İstanbul": the dotted capital I folds to itself but lowers to "i"); lower-casing alone
// misses what folding finds ("ς" in "ΟΔΟΣ"). In ASCII the two agree.
inline bool containsIgnoringCase(QStringView text, QStringView part) {
    if (text.contains(part, Qt::CaseInsensitive))
        return true;
    if (detail::isAscii(text) && detail::isAscii(part))
        return false;
    const QList<uint> lowerText = detail::simpleLowerCase(text);
    const QList<uint> lowerPart = detail::simpleLowerCase(part);
    return std::search(lowerText.cbegin(), lowerText.cend(), lowerPart.cbegin(),
                       lowerPart.cend()) != lowerText.cend();
}

// Where part first stands in text at or after from, ignoring case; -1 where it does not.
inline qsizetype indexOfIgnoringCase(QStringView text, QStringView part, qsizetype from) {
    return text.indexOf(part, from, Qt::CaseInsensitive);
}

} // namespace quorvane
