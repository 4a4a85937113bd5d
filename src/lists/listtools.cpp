#include "listtools.h"

#include "form.h"
#include "listbox.h"

#include <algorithm>
#include <cmath>
#include <QSet>

namespace quorvane::ListTools {

// The outcome of comparing every item with every later one and removing the equal ones,
// computed in one pass: the first occurrence of every text stays.
void KillDuplicates(ListBox& list) {
    const int n = list.ListCount();
    QSet<QString> seen;
    seen.reserve(n);
    QList<ListBox::Index> later;
    for (int i = 0; i < n; ++i) {
        const auto index = static_cast<ListBox::Index>(i);
        const QString text = list.List(index);
        if (seen.contains(text))
            later.append(index);
        else
            seen.insert(text);
    }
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
    ListBox::Index candidate = 0;
    const int n = list.ListCount();
    for (int i = 0; i < n; ++i) {
        const auto index = static_cast<ListBox::Index>(i);
        if (list.List(index).size() > list.List(candidate).size())
            candidate = index;
    }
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
