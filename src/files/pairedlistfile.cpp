#include "pairedlistfile.h"

#include "failure.h"
#include "fieldsource.h"
#include "fileexists.h"
#include "lineencoder.h"
#include "listbox.h"
#include "safewrite.h"
#include "textfile.h"

#include <algorithm>
#include <optional>

namespace quorvane::ListTools {

namespace {

struct Pair {
    QString left;
    QString right;
};

QStringView trimBlanks(QStringView text) {
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

// The bracketed notation puts the pair after the first "]-[" and allows three characters of
// brackets around it in all; a field too short for that is its own inner text.
QStringView innerText(QStringView field) {
    const qsizetype n = field.size();
    if (n < 6)
        return field;
    const qsizetype start = field.indexOf(u"]-[") + 3;
    return field.sliced(start).first(std::min(n - 6, n - start));
}

std::optional<Pair> splitAt(QStringView text, QStringView separator) {
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return std::nullopt;
    const QStringView left = trimBlanks(text.first(at));
    const QStringView right = trimBlanks(text.sliced(at + separator.size()));
    if (left.isEmpty() || right.isEmpty())
        return std::nullopt;
    return Pair{left.toString(), right.toString()};
}

// The first notation the field passes decides; a field it does not split gives no pair,
// even when a later notation would.
std::optional<Pair> pairOf(QStringView field) {
    if (field.contains(u"]-[") && field.contains(u'='))
        return splitAt(innerText(field), u"=");
    for (const QStringView separator : {u":", u"-", u"=", u"\u00B7"}) {
        if (field.contains(separator))
            return splitAt(field, separator);
    }
    return std::nullopt;
}

} // namespace

void SaveTwoLists(const ListBox& left, const ListBox& right, const QString& path) {
    const ListBox::Index n = left.ListCount();
    LineEncoder lines;
    lines.reserve(textLength(left, n) + textLength(right, n) + 3 * qsizetype(n));
    for (int i = 0; i < n; ++i) {
        const auto index = static_cast<ListBox::Index>(i);
        const QString line = left.List(index) + u':' + right.List(index);
        lines.appendLine(QStringView(line));
    }
    SafeWrite::write(path, lines.bytes());
}

LoadOutcome LoadTwoLists(ListBox& left, ListBox& right, const QString& path) {
    if (!FileExists(path))
        return {};
    return loadFieldsOf(
        path,
        [&](const QString& field) {
            // A pair goes into both lists or neither, so a full list never puts them out of
            // step.
            const std::optional<Pair> pair = pairOf(field);
            return !pair || addPair(left, right, pair->left, pair->right);
        },
        [](const QString& field) { return pairOf(field).has_value(); });
}

} // namespace quorvane::ListTools
