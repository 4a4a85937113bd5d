#include "listtools.h"

#include "form.h"
#include "listbox.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvane::ListTools {

namespace {

// The same for a text kept in 8 bits and for the same text in UTF-16.
quint64 hashOf(ItemText text) {
    quint64 h = 0xcbf29ce484222325ULL;
    const qsizetype n = text.size();
    if (text.isWide()) {
        const char16_t* p = text.utf16().utf16();
        for (qsizetype i = 0; i < n; ++i)
            h = (h ^ p[i]) * 0x100000001b3ULL;
    } else {
        const auto* p = reinterpret_cast<const uchar*>(text.latin1().data());
        for (qsizetype i = 0; i < n; ++i)
            h = (h ^ p[i]) * 0x100000001b3ULL;
    }
    return h ^ (h >> 29);
}

} // namespace

// The outcome of comparing every item with every later one and removing the equal ones,
// computed in one pass over the texts in place: the first occurrence of every text stays.
void KillDuplicates(ListBox& list) {
    const int n = list.ListCount();
    std::size_t tableSize = 16;
    while (tableSize < 2 * static_cast<std::size_t>(n))
        tableSize *= 2;
    // Open addressing over the first occurrences, each slot the number of one plus one.
    std::vector<int> table(tableSize, 0);
    std::vector<ItemText> firsts;
    firsts.reserve(static_cast<std::size_t>(n));
    QList<ListBox::Index> later;
    int row = 0;
    list.visitTexts(0, static_cast<ListBox::Index>(n),
                    [&](const ItemText* at, const ItemText* end) {
                        for (; at != end; ++at) {
                            const ItemText text = *at;
                            std::size_t slot = hashOf(text) & (tableSize - 1);
                            for (;; slot = (slot + 1) & (tableSize - 1)) {
                                const int held = table[slot];
                                if (held == 0) {
                                    firsts.push_back(text);
                                    table[slot] = static_cast<int>(firsts.size());
                                    break;
                                }
                                if (firsts[static_cast<std::size_t>(held - 1)] == text) {
                                    later.append(static_cast<ListBox::Index>(row));
                                    break;
                                }
                            }
                            ++row;
                        }
                    });
    list.RemoveItems(later);
}

void RemoveSelected(ListBox& list) {
    const int n = list.ListCount();
    QList<ListBox::Index> rows;
    for (int k = 0; k < n; ++k) {
        const auto index = static_cast<ListBox::Index>(k);
        if (list.Selected(index))
            rows.append(index);
    }
    list.RemoveItems(rows);
}

bool ListContains(Control* list, const QString& text) {
    if (text.isEmpty() || list == nullptr)
        return false;
    auto* box = list->as<ListBox>();
    return box != nullptr && box->FindStringExact(0, text) > -1;
}

void ClearAllLists(const Form& window) {
    const Controls& controls = window.controls();
    const int c = controls.Count();
    for (int i = 0; i < c; ++i) {
        if (auto* list = controls.at(i)->as<ListBox>())
            list->Clear();
    }
}

int twipsToExtent(float twips, float twipsPerPixelX) {
    // Both round half to even (the default rounding mode); a screen finer than half a twip
    // per pixel would round to zero, so the divisor is at least one.
    const long width = std::lrint(twips);
    const long perPixel = std::max(1L, std::lrint(twipsPerPixelX));
    return static_cast<int>(width / perPixel);
}

void AddHorizontalScrollBar(ListBox& list) {
    // The first of the longest items.
    ListBox::Index candidate = 0;
    qsizetype longest = -1;
    int row = 0;
    list.visitTexts(0, list.ListCount(), [&](const ItemText* text, const ItemText* end) {
        for (; text != end; ++text, ++row) {
            if (text->size() > longest) {
                longest = text->size();
                candidate = static_cast<ListBox::Index>(row);
            }
        }
    });
    const QString measured = list.List(candidate) + QLatin1Char(' ');
    const Form* window = list.Parent();
    if (window == nullptr)
        return;
    list.SetHorizontalExtent(twipsToExtent(window->TextWidth(measured), window->TwipsPerPixelX()));
}

void add1(ListBox& list) {
    for (const char* item : {"test", "test2", "test3", "test4", "test5", "test6"})
        list.AddItem(QString::fromLatin1(item));
}

void add2(ListBox& list, const QString& text) {
    for (int k = 0; k < 3; ++k)
        list.AddItem(text);
}

} // namespace quorvane::ListTools
