#pragma once

#include "itemtext.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <QList>
#include <QString>
#include <QStringMatcher>
#include <QtEndian>
#include <QVarLengthArray>

namespace quorvane {

// Where a rule ignores letter case, it means simple Unicode case folding, the same for every
// user and locale; the search also finds what lower-casing finds. These are the only places
// that say how.

// The key under which texts that are equal ignoring case meet.
inline QString foldedCase(const QString& text) {
    return text.toCaseFolded();
}

namespace detail {

// Folding of the 8-bit characters, as QString folds them: Qt's own 8-bit comparison lowers
// instead, which leaves the micro sign (folded to a Greek letter) where it was.
inline const std::array<char16_t, 256>& latin1Folds() {
    static const std::array<char16_t, 256> folds = [] {
        std::array<char16_t, 256> table{};
        for (int c = 0; c < 256; ++c)
            table[static_cast<std::size_t>(c)] = QChar(c).toCaseFolded().unicode();
        return table;
    }();
    return folds;
}

} // namespace detail

// Negative, zero or positive as a sorts before, with or after b ignoring case, in the same
// order for 8-bit and UTF-16 texts alike.
inline int compareIgnoringCase(ItemText a, ItemText b) {
    if (!a.isWide() && !b.isWide()) {
        const auto& fold = detail::latin1Folds();
        const auto* p = reinterpret_cast<const uchar*>(a.latin1().data());
        const auto* q = reinterpret_cast<const uchar*>(b.latin1().data());
        const qsizetype n = std::min(a.size(), b.size());
        for (qsizetype i = 0; i < n; ++i) {
            if (p[i] != q[i]) {
                if (const int d = fold[p[i]] - fold[q[i]])
                    return d;
            }
        }
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    }
    return a.visit(
        [&](auto x) { return b.visit([&](auto y) { return x.compare(y, Qt::CaseInsensitive); }); });
}

// The first four characters of text folded, 16 bits each from the most significant on, 0
// past its end: where two keys differ, they order their texts as compareIgnoringCase does
// (equal keys say nothing). Nothing for a text with a surrogate among those four, which Qt
// folds as a pair.
inline std::optional<quint64> foldedPrefixKey(ItemText text) {
    const auto& fold = detail::latin1Folds();
    quint64 key = 0;
    const qsizetype n = std::min<qsizetype>(text.size(), 4);
    for (qsizetype i = 0; i < 4; ++i) {
        char16_t folded = 0;
        if (i < n) {
            const char16_t c = text.at(i);
            if (c < 0x100)
                folded = fold[c];
            else if (QChar::isSurrogate(c))
                return std::nullopt;
            else
                folded = QChar(c).toCaseFolded().unicode();
        }
        key = key << 16 | folded;
    }
    return key;
}

// The first eight characters of text folded, 8 bits each from the most significant on, 0 past
// its end: where two keys differ, they order their texts as compareIgnoringCase does. False
// where one of them does not fold into 8 bits.
inline bool foldedLatin1Key(ItemText text, quint64& key) {
    const qsizetype size = text.size();
    if (text.isAscii() && !text.isWide()) {
        // ASCII folds by lower-casing, eight bytes at once.
        quint64 x = 0;
        std::memcpy(&x, text.latin1().data(),
                    static_cast<std::size_t>(std::min<qsizetype>(size, 8)));
        constexpr quint64 ones = 0x0101010101010101;
        const quint64 upper =
            (x + (0x80 - 'A') * ones) & ~(x + (0x80 - 'Z' - 1) * ones) & (0x80 * ones);
        // The bytes as they lie, the first most significant.
        key = qFromBigEndian(x | upper >> 2);
        return true;
    }
    const auto& fold = detail::latin1Folds();
    unsigned outside = 0;
    quint64 k = 0;
    for (qsizetype i = 0; i < 8; ++i) {
        const char16_t c = i < size ? text.at(i) : 0;
        const char16_t folded = c < 0x100 ? fold[c] : 0x100;
        outside |= folded;
        k = k << 8 | (folded & 0xff);
    }
    key = k;
    return outside < 0x100;
}

inline bool equalIgnoringCase(ItemText a, ItemText b) {
    // Simple folding maps one code unit to one, so lengths must agree.
    return a.size() == b.size() && compareIgnoringCase(a, b) == 0;
}

inline bool equalIgnoringCase(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// The order of a sorted list: letter case ignored, nothing else.
inline bool sortsBefore(ItemText a, ItemText b) {
    return compareIgnoringCase(a, b) < 0;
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

// The same for a text in place; an 8-bit one is widened on the stack, so that both widths
// match exactly alike.
inline bool containsIgnoringCase(const QString& text, QStringView part) {
    return containsIgnoringCase(QStringView(text), part);
}

inline bool containsIgnoringCase(ItemText text, QStringView part) {
    // Every text holds the empty one; nothing to widen for that.
    if (part.isEmpty())
        return true;
    if (text.isWide())
        return containsIgnoringCase(text.utf16(), part);
    QVarLengthArray<char16_t, 512> wide(text.size());
    const auto* from = reinterpret_cast<const uchar*>(text.latin1().data());
    std::copy(from, from + text.size(), wide.data());
    return containsIgnoringCase(QStringView(wide.data(), wide.size()), part);
}

// Where part stands in a text, ignoring case (folded as QString::indexOf folds): set up once
// for a part, which must outlive it, and cheaper than indexOf from the first search on.
class CaseIgnoringFinder {
public:
    explicit CaseIgnoringFinder(QStringView part)
        : m_matcher(part, Qt::CaseInsensitive)
        , m_part(part) {}
    QStringView part() const { return m_part; }
    // The first place at or after from; -1 where there is none.
    qsizetype indexIn(QStringView text, qsizetype from) const {
        return m_matcher.indexIn(text, from);
    }

private:
    QStringMatcher m_matcher;
    QStringView m_part;
};

} // namespace quorvane
