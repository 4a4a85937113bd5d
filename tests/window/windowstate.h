#pragma once

// What the form-state file keeps of the main window (every text box's text, every list's
// items and current item), and what a save followed by a load into emptied lists gives back.
// The expectation applies the losses of the file format and nothing else, so a test can tell
// an item the program lost from one the format itself gives up.

#include "frmmain.h"
#include "lettercase.h"
#include "listhelpers.h"
#include "memorylistbox.h"
#include "memorywindow.h"

#include <algorithm>
#include <optional>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

namespace quorvane::test {

struct ListState {
    QStringList items;
    int index = -1;
    bool sorted = false;
    friend bool operator==(const ListState&, const ListState&) = default;
};

struct WindowState {
    QMap<QString, QString> texts;
    QMap<QString, ListState> lists;
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

inline WindowState captureState(const frmmain& window) {
    WindowState state;
    for (Control* control : window.controls()) {
        if (auto* box = control->as<TextBox>())
            state.texts[box->Name()] = box->Text();
        if (auto* list = control->as<ListBox>()) {
            ListState& saved = state.lists[list->Name()];
            for (int i = 0; i < list->ListCount(); ++i)
                saved.items << list->List(static_cast<ListBox::Index>(i));
            saved.index = list->ListIndex();
            saved.sorted = list->Sorted();
        }
    }
    return state;
}

struct RoundTrip {
    WindowState state;
    // Index lines that name no item of the reloaded list; the load reports each one.
    int indexErrors = 0;
    // Item lines past the limit of a list; the load reports each one.
    int refusedItems = 0;
    // The messages of List8's restored current item.
    QStringList messages;
    // False where the reader would take the rest of a record for a new record (a line "|<->|"
    // passed over after an "EndText" or "EndList" line), or would read a number that the
    // expectation does not model.
    bool predictable = true;
};

namespace detail {

// The lines a text takes in the file: it is written as one line, and the reader ends a line at
// CR LF or at a lone CR.
inline QStringList fileLines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    return text.split(u'\r');
}

// The index the reader takes from an index line: the whole number it begins with, or 0 when
// it begins with no number. Fractions (rounded by the reader) are not modelled.
inline std::optional<qint64> indexFromLine(const QString& line) {
    static const QRegularExpression number(QStringLiteral("^ *([+-]?)([0-9]*)(\\.[0-9])?"));
    const QRegularExpressionMatch match = number.match(line);
    if (!match.captured(3).isEmpty() || match.captured(2).size() > 9)
        return std::nullopt;
    if (match.captured(2).isEmpty())
        return 0;
    const qint64 value = match.captured(2).toLongLong();
    return match.captured(1) == QLatin1String("-") ? -value : value;
}

// List4's current item once List3's restored current item has been mirrored into it, by the
// paired-list panel's own handlers in the window without a screen.
inline int mirroredIndex(const ListState& list3, const ListState& list4) {
    MemoryWindow window;
    MemoryListBox& left = window.list(QStringLiteral("List3"));
    MemoryListBox& right = window.list(QStringLiteral("List4"));
    fill(left, list3.items);
    fill(right, list4.items);
    right.setListIndex(static_cast<ListBox::Index>(list4.index));
    left.setListIndex(static_cast<ListBox::Index>(list3.index));
    return right.ListIndex();
}

} // namespace detail

// saved: the window just before the save, reloaded into a window whose lists are all empty.
// pairMirror: whether List3's Click selects the item at
// the same index in List4 (the load raises it when it restores List3's current item).
inline RoundTrip afterFormStateRoundTrip(const WindowState& saved, bool pairMirror) {
    using detail::fileLines;
    RoundTrip back;
    const QString separator = QStringLiteral("|<->|");
    for (auto it = saved.texts.cbegin(); it != saved.texts.cend(); ++it) {
        // The text's lines up to the first "EndText" line, joined by CR LF once the text holds
        // something, so leading empty lines are lost.
        const QStringList lines = fileLines(it.value());
        const qsizetype end = lines.indexOf(QLatin1String("EndText"));
        if (end >= 0 && lines.mid(end + 1).contains(separator))
            back.predictable = false;
        QString text;
        for (const QString& line : lines.mid(0, end < 0 ? lines.size() : end)) {
            if (!text.isEmpty())
                text += QLatin1String("\r\n");
            text += line;
        }
        back.state.texts[it.key()] = text;
    }
    for (auto it = saved.lists.cbegin(); it != saved.lists.cend(); ++it) {
        const ListState& list = it.value();
        // The current item's text is one line of the record; more would shift every line.
        if (list.index >= 0 && fileLines(list.items.at(list.index)).size() > 1)
            back.predictable = false;
        QStringList lines;
        for (const QString& item : list.items)
            lines += fileLines(item);
        // Items come back up to the first line "EndList"; empty lines add nothing. After such
        // a line the next one is taken for the index line (the closing "EndList" when there is
        // none) and the rest of the record is passed over up to the first "|<->|".
        const qsizetype end = lines.indexOf(QLatin1String("EndList"));
        ListState& loaded = back.state.lists[it.key()];
        loaded.items = end < 0 ? lines : lines.mid(0, end);
        loaded.items.removeAll(QString());
        // Lines past the limit of a list are refused, each one reported.
        if (loaded.items.size() > ListBox::MaxCount) {
            back.refusedItems += static_cast<int>(loaded.items.size() - ListBox::MaxCount);
            loaded.items.resize(ListBox::MaxCount);
        }
        // A sorted list puts each line in its place, after those equal to it: the saved order
        // stays unless an item's line breaks made lines out of order.
        loaded.sorted = list.sorted;
        if (list.sorted)
            std::stable_sort(loaded.items.begin(), loaded.items.end(), sortsBefore);
        std::optional<qint64> index = list.index;
        if (end >= 0) {
            index = detail::indexFromLine(end + 1 < lines.size() ? lines.at(end + 1)
                                                                 : QStringLiteral("EndList"));
            if (lines.mid(end + 2).contains(separator))
                back.predictable = false;
        }
        if (!index) {
            back.predictable = false;
            index = -1;
        }
        // An index outside the shortened list is reported and leaves no current item.
        if (*index >= -1 && *index < loaded.items.size()) {
            loaded.index = static_cast<int>(*index);
        } else {
            loaded.index = -1;
            ++back.indexErrors;
        }
    }
    // List4's record comes first; List3's restored current item then moves List4's, through
    // the panel's own rule. (List4's own restore selects nothing in List3, which is still empty
    // then: the lists are emptied before the load.)
    if (pairMirror)
        back.state.lists[QStringLiteral("List4")].index = detail::mirroredIndex(
            back.state.lists[QStringLiteral("List3")], back.state.lists[QStringLiteral("List4")]);
    const ListState& list8 = back.state.lists[QStringLiteral("List8")];
    if (list8.index >= 0) {
        const QString& text = list8.items.at(list8.index);
        if (QStringList{"0", "1", "2", "whuzup"}.contains(text))
            back.messages << QStringLiteral(" you clicked ") + text + u' ';
    }
    return back;
}

} // namespace quorvane::test
