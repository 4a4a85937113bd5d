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
#include <vector>

namespace quorvane::ListTools {

namespace {

// The two halves of a field, in place.
struct Pair {
    QStringView left;
    QStringView right;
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
    return Pair{left, right};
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

// Pairs go into the lists a batch at a time, each list told once a batch rather than once an
// item. A batch never takes a pair that would find either list full, so the lists end as
// adding pair by pair leaves them.
class PairBatch {
public:
    PairBatch(ListBox& left, ListBox& right)
        : m_left(left)
        , m_right(right) {
        m_fields.reserve(Size);
        m_lefts.reserve(Size);
        m_rights.reserve(Size);
    }
    PairBatch(const PairBatch&) = delete;
    PairBatch& operator=(const PairBatch&) = delete;
    ~PairBatch() { flush(); }

    // False for a pair once either list would be full; a field that holds none takes no room.
    bool add(QString field) {
        // The halves point into the field, which the batch keeps until they are added.
        m_fields.push_back(std::move(field));
        const std::optional<Pair> pair = pairOf(m_fields.back());
        if (!pair) {
            m_fields.pop_back();
            return true;
        }
        const int pending = static_cast<int>(m_lefts.size());
        if (m_left.ListCount() + pending >= ListBox::MaxCount ||
            m_right.ListCount() + pending >= ListBox::MaxCount) {
            m_fields.pop_back();
            return false;
        }
        m_lefts.emplace_back(pair->left);
        m_rights.emplace_back(pair->right);
        if (m_lefts.size() == Size)
            flush();
        return true;
    }

    void flush() {
        if (m_lefts.empty())
            return;
        m_left.addItemTexts(m_lefts.data(), m_lefts.data() + m_lefts.size());
        m_right.addItemTexts(m_rights.data(), m_rights.data() + m_rights.size());
        m_lefts.clear();
        m_rights.clear();
        m_fields.clear();
    }

private:
    static constexpr std::size_t Size = 4096;
    ListBox& m_left;
    ListBox& m_right;
    std::vector<QString> m_fields;
    std::vector<ItemText> m_lefts;
    std::vector<ItemText> m_rights;
};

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
    // A pair goes into both lists or neither, so a full list never puts them out of step.
    PairBatch batch(left, right);
    const LoadOutcome outcome = loadFieldsOf(
        path, [&](const QString& field) { return batch.add(field); },
        [](const QString& field) { return pairOf(field).has_value(); });
    batch.flush();
    return outcome;
}

} // namespace quorvane::ListTools
