#include "listfile.h"

#include "failure.h"
#include "fieldsource.h"
#include "lettercase.h"
#include "lineencoder.h"
#include "listbox.h"
#include "replacetext.h"
#include "safewrite.h"
#include "yield.h"

namespace quorvane::ListTools {

namespace {

// The file's bytes straight from the list's texts, with room for them made once: a save holds
// the file's size in memory, no copy of the list.
QByteArray bytesOf(const ListBox& list) {
    const ListBox::Index n = list.ListCount();
    LineEncoder lines;
    lines.reserve(textLength(list, n) + 2 * qsizetype(n));
    list.visitTexts(0, n, [&](const ItemText* item, const ItemText* last) {
        for (; item != last; ++item)
            lines.appendLine(*item);
    });
    return lines.bytes();
}

// A handler's Failure ends here, so it does not break off the load.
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
    SafeWrite::write(path, bytesOf(list));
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
            // Tested after the yield, because a handler may just have filled the list.
            if (!hasRoom(list))
                return false;
            addQuietly(list, field);
            return true;
        },
        [](const QString&) { return true; });
}

} // namespace quorvane::ListTools
