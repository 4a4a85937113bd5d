#include "listfile.h"

#include "failure.h"
#include "fieldreader.h"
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

void addQuietly(ListBox& list, const QString& item) {
    // A full list refuses the item; the rest of the file is still offered. Asking first spares
    // a big file one thrown refusal per field, which cost more than reading the field.
    if (list.ListCount() >= ListBox::MaxCount)
        return;
    try {
        list.AddItem(item);
    } catch (const Failure&) {
    }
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

void LoadList(const QString& path, ListBox& list, Yield& yield) {
    const std::optional<QString> text = TextFile::read(path);
    if (!text)
        return;
    FieldReader reader(*text);
    while (!reader.atEnd()) {
        QString field = reader.next();
        addQuietly(list, ReplaceText(field, MailDomainSuffix, {}, yield));
    }
}

void LoadListFromPath(const QString& path, ListBox& list, Yield& yield) {
    const std::optional<QString> text = TextFile::read(path);
    if (!text)
        return;
    FieldReader reader(*text);
    while (!reader.atEnd()) {
        const QString field = reader.next();
        yieldQuietly(yield);
        addQuietly(list, field);
    }
}

} // namespace quorvane::ListTools
