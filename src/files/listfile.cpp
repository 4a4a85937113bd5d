#include "listfile.h"

#include "failure.h"
#include "fieldsource.h"
#include "lettercase.h"
#include "listbox.h"
#include "replacetext.h"
#include "textfile.h"
#include "yield.h"

namespace quorvane::ListTools {

namespace {

QStringList itemsOf(const ListBox& list) {
    const int n = list.ListCount();
    QStringList items;
    items.reserve(n);
    for (int i = 0; i < n; ++i)
        items.append(list.List(static_cast<ListBox::Index>(i)));
    return items;
}

void yieldQuietly(Yield& yield) {
    try {
        yield.DoEvents();
    } catch (const Failure&) {
    }
}

} // namespace

void SaveList(const QString& path, const ListBox& list) {
    if (path.isEmpty())
        return;
    SaveListToPath(path, list);
}

void SaveListToPath(const QString& path, const ListBox& list) {
    TextFile::write(path, itemsOf(list));
}

LoadOutcome LoadList(const QString& path, ListBox& list, Yield& yield) {
    const CaseIgnoringFinder suffix(MailDomainSuffix);
    return loadFieldsOf(
        path,
        [&](QString field) {
            if (!hasRoom(list))
                return false;
            addQuietly(list, ReplaceText(field, suffix, {}, yield));
            return true;
        },
        [](const QString&) { return true; });
}

LoadOutcome LoadListFromPath(const QString& path, ListBox& list, Yield& yield) {
    return loadFieldsOf(
        path,
        [&](const QString& field) {
            yieldQuietly(yield);
            if (!hasRoom(list))
                return false;
            addQuietly(list, field);
            return true;
        },
        [](const QString&) { return true; });
}

} // namespace quorvane::ListTools
