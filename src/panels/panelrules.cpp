/*
 * Works out what panels do with list contents, apart from the controls that trigger it. A drag
 * makes a round trip through two of the functions: dragPayload() writes selected indices as text,
 * and itemsNamedBy() turns such text back into items of the source as it stands at the drop.
 * Searching and joining only gather text, while mirrorCurrentItem() changes the selection of the
 * other list.
 */
#include "panelrules.h"

#include "failure.h"
#include "lettercase.h"
#include "listbox.h"

namespace quorvane {

namespace {

// The source index a payload piece names, or -1.
int pieceIndex(const QString& piece, int count) {
    if (piece.isEmpty())
        return -1;
    // Checked before the conversion because toShort() would also accept a sign or surrounding
    // spaces.
    for (const QChar c : piece) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    bool ok = false;
    const qint16 k = piece.toShort(&ok);
    // With a count of 3, "2" gives 2 and "3" gives -1; "40000" does not fit 16 bits, so ok is
    // false and it gives -1 too.
    return ok && k < count ? k : -1;
}

} // namespace

QString PanelRules::dragPayload(const ListBox& source) {
    QString payload;
    const int n = source.ListCount();
    for (int i = 0; i < n; ++i) {
        if (!source.Selected(static_cast<ListBox::Index>(i)))
            continue;
        if (!payload.isEmpty())
            payload += u'|';
        // With items 0 and 2 selected the payload is "0|2".
        payload += QString::number(i);
    }
    return payload;
}

QStringList PanelRules::itemsNamedBy(const QString& payload, const ListBox& source) {
    QStringList named;
    if (payload.isEmpty())
        return named;
    const int count = source.ListCount();
    for (const QString& piece : payload.split(u'|')) {
        const int k = pieceIndex(piece, count);
        // Bad pieces are skipped one by one, and a repeated index names its item again: "1|x|1"
        // gives item 1 twice.
        if (k >= 0)
            named << source.List(static_cast<ListBox::Index>(k));
    }
    return named;
}

QStringList PanelRules::searchMatches(const ListBox& source, const QString& wanted,
                                      ListBox* heldBy) {
    QStringList found;
    // The matches are asked of heldBy a stretch at a time: a list that keeps a search index
    // then reads its table for all of them at once.
    constexpr int stretch = 64;
    ItemText matches[stretch];
    bool held[stretch] = {};
    int count = 0;
    const auto takeUnheld = [&] {
        // Without heldBy the flags stay false from their initialisation, so every match is taken.
        if (heldBy != nullptr)
            heldBy->holdsItemTexts(matches, matches + count, held);
        for (int i = 0; i < count; ++i) {
            if (!held[i])
                found << matches[i].toString();
        }
        count = 0;
    };
    source.visitTexts(0, source.ListCount(), [&](const ItemText* item, const ItemText* last) {
        for (; item != last; ++item) {
            if (item->isEmpty() || !containsIgnoringCase(*item, wanted))
                continue;
            matches[count++] = *item;
            // Emptying the full array here keeps the next match from being written past its end. A
            // run with 130 matches is taken as 64, 64 and then 2.
            if (count == stretch)
                takeUnheld();
        }
        // The views are good only during the visit.
        takeUnheld();
    });
    return found;
}

QString PanelRules::joinedItems(const ListBox& list) {
    const int n = list.ListCount();
    QString text;
    for (int i = 0; i < n; ++i) {
        // The comma goes before each item but the first, so "a" and "b" give "a,b" and an empty
        // list gives an empty string.
        if (i > 0)
            text += u',';
        text += list.List(static_cast<ListBox::Index>(i));
    }
    return text;
}

void PanelRules::mirrorCurrentItem(const ListBox& clicked, ListBox& other) {
    const ListBox::Index i = clicked.ListIndex();
    // No current item in the clicked list leaves the other as it is.
    if (i == -1)
        return;
    try {
        other.setSelected(i, true);
    } catch (const Failure&) {
    }
}

} // namespace quorvane
