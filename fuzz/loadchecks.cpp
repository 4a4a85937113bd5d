#include "loadchecks.h"

#include "failure.h"
#include "fieldreader.h"
#include "formsnapshot.h"
#include "formstate.h"
#include "formstatefile.h"
#include "itemlimits.h"
#include "lettercase.h"
#include "listfile.h"
#include "listhelpers.h"
#include "memorywindow.h"
#include "messagebox.h"
#include "noyield.h"
#include "pairedlistfile.h"
#include "scriptedmessagebox.h"
#include "textcodec.h"
#include "yield.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <QDir>
#include <QFile>
#include <QHashFunctions>
#include <QTemporaryDir>
#include <vector>

namespace quorvane::fuzz {

namespace {

// Gives the empty text on success and a message otherwise; a short write counts as a failure. The
// file closes, and so flushes, when the function returns, which is why callers load only after
// this call.
QString writeInput(const QString& path, QByteArrayView bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), bytes.size()) != bytes.size())
        return QStringLiteral("cannot write the input to ") + path;
    return {};
}

using test::snapshot;

// The lines of the whole file decoded at once, as the form-state reader must give them,
// whichever way it is asked: a line too long to read stands as a marker.
const QString cutLine = QStringLiteral("<cut>");

// Only a CR ends a line here, and an LF right after it is swallowed; an LF elsewhere stays in the
// line. "a\nb\r\nc" gives "a\nb" and "c". Text that ends with a line end adds no empty line after
// it.
QStringList decodedLines(QByteArrayView bytes) {
    const QString text = TextCodec::decode(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r')
            continue;
        lines << text.mid(start, i - start);
        if (i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    // Long lines are replaced only after the split, so the number and order of lines stay
    // comparable with the reader's.
    for (QString& line : lines) {
        if (line.size() > MaxItemLength)
            line = cutLine;
    }
    return lines;
}

// Takes turns between the three ways of reading, so that switching from one to another in the
// middle of a file is tested too. k counts turns and not lines, as one readLineViews turn can give
// up to seven. A Failure while reading becomes one marker, matching decodedLines; one thrown by
// open passes to the caller.
QStringList readerLines(const QString& path) {
    FormStateFile file;
    file.open(path);
    QStringList lines;
    ItemText views[7];
    const ItemText stop(QLatin1StringView("EndList"), true);
    for (int k = 0; !file.atEnd(); ++k) {
        try {
            if (k % 3 == 0) {
                lines << file.readLine();
            } else if (k % 3 == 1) {
                lines << file.readLineView().toString();
            } else if (const int got = file.readLineViews(views, 7, stop); got > 0) {
                for (int i = 0; i < got; ++i)
                    lines << views[i].toString();
            } else {
                // No views came back, as may happen at the stop text, so this turn takes a single
                // line instead.
                lines << file.readLineView().toString();
            }
        } catch (const Failure&) {
            lines << cutLine;
        }
    }
    return lines;
}

// What a sorted list holds after these adds: equal items stay in the order they came.
QStringList sortedStably(QStringList items) {
    std::stable_sort(items.begin(), items.end(), sortsBefore);
    return items;
}

// room must not be negative; 0 gives an empty list.
QStringList upToFull(const QStringList& items, int room = ListBox::MaxCount) {
    return items.first(std::min<qsizetype>(items.size(), room));
}

class CountingYield final : public Yield {
public:
    void DoEvents() override { ++calls; }
    int calls = 0;
};

// Reads the list being loaded, as a handler run by the yield might, so that reads come between
// the adds of a load at odd moments: after one, two, four... adds, and then every thousandth.
class ReadingYield final : public Yield {
public:
    explicit ReadingYield(const ListBox& list)
        : m_list(list) {}
    void DoEvents() override {
        ++m_calls;
        // True when m_calls is a power of two: 4 & 3 is 0, but 6 & 5 is 4. The text itself is
        // dropped, since only the act of reading in the middle of a load matters.
        if ((m_calls & (m_calls - 1)) == 0)
            (void)m_list.Text();
        if (m_calls % 1000 == 0)
            (void)m_list.List(static_cast<ListBox::Index>(m_list.ListCount() - 1));
    }

private:
    const ListBox& m_list;
    int m_calls = 0;
};

ListBox::Settings sortedList() {
    ListBox::Settings settings;
    settings.sorted = true;
    return settings;
}

// The main window in memory, with the program's panels (so the pair List3 and List4 mirrors
// its current item through the paired-list panel's own handlers) or without them, and after
// its controls one control of every other kind the form-state file knows and two that share a
// name.
//
// Each is made once and put back before every input as it was made: making the window with its
// panels took longer than the load it checks. The panels keep nothing between events, so the
// controls and the services are all there is to put back.
struct FuzzForm {
    explicit FuzzForm(bool panels)
        : window(panels ? test::MemoryWindow::Handlers::Panels
                        : test::MemoryWindow::Handlers::None) {
        test::fill(left, {QStringLiteral("zr"), QStringLiteral("zr2")});
        test::fill(right, {QStringLiteral("pw"), QStringLiteral("pw2")});
        test::fill(sorted, {QStringLiteral("03"), QStringLiteral("01"), QStringLiteral("02")});
        text.setText(QStringLiteral("add to list"));
        combo.setText(QStringLiteral("typed"));
        combo.AddItem(QStringLiteral("x"));
        combo.AddItem(QStringLiteral("y"));
        for (Control* control : form.controls())
            m_restore.push_back(restorerOf(control));
    }
    FuzzForm(const FuzzForm&) = delete;
    FuzzForm& operator=(const FuzzForm&) = delete;

    void reset() {
        for (const std::function<void()>& restore : m_restore)
            restore();
        window.messages.asked.clear();
        window.dialogs.asked.clear();
        window.clipboard.texts.clear();
    }

    // Must stay the first member: the references below are set from it in order of declaration.
    // The same order adds the extra controls to the form, which puts firstTwin before lastTwin.
    // Because the references point into this object's own window, copying is deleted.
    test::MemoryWindow window;
    test::MemoryForm& form = window.form;
    test::MemoryTextBox& text = window.text(QStringLiteral("Text1"));
    MemoryListBox& left = window.list(QStringLiteral("List3"));
    MemoryListBox& right = window.list(QStringLiteral("List4"));
    MemoryListBox& sorted = window.list(QStringLiteral("list1"));
    test::MemoryCheckBox& check = form.add<test::MemoryCheckBox>(QStringLiteral("Check1"), 1);
    test::MemoryOptionButton& option =
        form.add<test::MemoryOptionButton>(QStringLiteral("Option1"), true);
    test::MemoryComboBox& combo = form.add<test::MemoryComboBox>(QStringLiteral("Combo1"));
    test::MemoryTextBox& firstTwin = form.add<test::MemoryTextBox>(QStringLiteral("Twin"), "first");
    test::MemoryTextBox& lastTwin = form.add<test::MemoryTextBox>(QStringLiteral("Twin"), "second");

private:
    // What puts the control back as it is now.
    static std::function<void()> restorerOf(Control* control) {
        // Only what changed is put back: a restore tells the panels, whose handlers then run.
        if (auto* box = control->as<TextBox>())
            return [box, text = box->Text()] {
                if (box->Text() != text)
                    box->setText(text);
            };
        if (auto* list = control->as<ListBox>())
            return [list, state = list->snapshot()] {
                if (!list->snapshot().sharesEverythingWith(state))
                    list->restore(state);
            };
        if (auto* box = control->as<CheckBox>())
            return [box, value = box->Value()] {
                box->setValue(value);
            };
        if (auto* button = control->as<OptionButton>())
            return [button, value = button->Value()] {
                button->setValue(value);
            };
        if (auto* combo = control->as<ComboBox>()) {
            QStringList items;
            for (int i = 0; i < combo->ListCount(); ++i)
                items << combo->List(i);
            return [combo, text = combo->Text(), items] {
                combo->setText(text);
                combo->Clear();
                for (const QString& item : items)
                    combo->AddItem(item);
            };
        }
        if (auto* label = dynamic_cast<test::MemoryLabel*>(control))
            return [label, caption = label->Caption()] {
                label->setCaption(caption);
                label->captions.clear();
            };
        return [] {
        };
    }

    std::vector<std::function<void()>> m_restore;
};

// A digest of all that a save writes of a window. Two loads that end in windows of one digest
// save the same file, which loads back the same: one save and load back answers for both.
struct StateDigest {
    std::size_t first = 0;
    std::size_t second = 0x9e3779b97f4a7c15u;

    void add(QStringView text) {
        first = qHash(text, first);
        second = qHash(text, second ^ first);
    }
    void add(QLatin1StringView text) {
        first = qHash(text, first);
        second = qHash(text, second ^ first);
    }
    void add(qint64 number) {
        first = qHash(number, first);
        second = qHash(number, second ^ first);
    }
    bool isEmpty() const { return first == 0 && second == 0; }
    friend bool operator==(const StateDigest&, const StateDigest&) = default;
};

StateDigest digestOf(const Form& window) {
    StateDigest digest;
    for (Control* control : window.controls()) {
        digest.add(static_cast<qint64>(control->kind()));
        if (auto* box = control->as<TextBox>()) {
            digest.add(box->Text());
        } else if (auto* list = control->as<ListBox>()) {
            digest.add(list->ListCount());
            digest.add(list->ListIndex());
            digest.add(list->Text());
            list->visitTexts(0, static_cast<ListBox::Index>(list->ListCount()),
                             [&](const ItemText* item, const ItemText* last) {
                                 for (; item != last; ++item) {
                                     digest.add(item->size());
                                     item->visit([&](auto text) { digest.add(text); });
                                 }
                             });
        } else if (auto* box = control->as<CheckBox>()) {
            digest.add(box->Value());
        } else if (auto* button = control->as<OptionButton>()) {
            digest.add(button->Value());
        } else if (auto* combo = control->as<ComboBox>()) {
            digest.add(combo->Text());
            digest.add(combo->ListCount());
            for (int i = 0; i < combo->ListCount(); ++i)
                digest.add(combo->List(i));
        }
    }
    return digest;
}

// The states whose save and load back passed, in a table made once (an input that takes memory
// and keeps it is run twice by libFuzzer, to look for a leak). Four inputs in five end in a
// state seen before.
class CheckedStates {
public:
    bool contains(const StateDigest& digest) const { return m_slots[find(digest)] == digest; }
    void insert(const StateDigest& digest) {
        if (m_count >= m_slots.size() / 4 * 3) {
            std::fill(m_slots.begin(), m_slots.end(), StateDigest{0, 0});
            m_count = 0;
        }
        StateDigest& slot = m_slots[find(digest)];
        if (slot.isEmpty()) {
            slot = digest;
            ++m_count;
        }
    }

private:
    std::size_t find(const StateDigest& digest) const {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = digest.first & mask;
        while (!m_slots[i].isEmpty() && !(m_slots[i] == digest))
            i = (i + 1) & mask;
        return i;
    }

    std::vector<StateDigest> m_slots = std::vector<StateDigest>(std::size_t{1} << 20, {0, 0});
    std::size_t m_count = 0;
};

// Checks what must hold for a list after any load, even an aborted one. An index of -1 means no
// current item; the range is tested first because Selected and List are then called with that
// index.
QString listState(const ListBox& list) {
    const int count = list.ListCount();
    const int index = list.ListIndex();
    if (count > ListBox::MaxCount)
        return list.Name() + QStringLiteral(" holds more than a list can");
    if (index < -1 || index >= count)
        return list.Name() + QStringLiteral(" has a current item outside the list");
    if (index >= 0 && (!list.Selected(static_cast<ListBox::Index>(index)) ||
                       list.Text() != list.List(static_cast<ListBox::Index>(index))))
        return list.Name() + QStringLiteral(" has a current item that is not selected or shown");
    return {};
}

// A pair of a loaded paired-list file comes from the field: the left half, then the right.
bool pairFromField(const QString& field, const QString& left, const QString& right) {
    // The first place of left leaves the longest rest to search, so no later place needs trying.
    // The search for right starts behind left, so the halves cannot overlap: "ab" does not give
    // the pair "ab" and "b".
    const qsizetype at = field.indexOf(left);
    return at >= 0 && field.indexOf(right, at + left.size()) >= 0;
}

} // namespace

QString LoadChecks::listFile(QByteArrayView bytes, const QString& folder) {
    const QString path = folder + QStringLiteral("/input.lst");
    if (QString failed = writeInput(path, bytes); !failed.isEmpty())
        return failed;
    const QStringList fields = FieldReader::fields(TextCodec::decode(bytes));
    // What a list that starts empty can take; the list with an old item has room for one field
    // less.
    const QStringList kept = upToFull(fields);

    MemoryListBox plain(QStringLiteral("List2"));
    plain.AddItem(QStringLiteral("old"));
    CountingYield counting;
    // The old item takes one place, so MaxCount - 1 fields fit. The field refused after them
    // yields as well, which is why the expected number of calls is capped at MaxCount.
    ListTools::LoadListFromPath(path, plain, counting);
    // One yield per field, up to the first field the full list refuses, where the load stops.
    if (counting.calls != std::min<qsizetype>(fields.size(), ListBox::MaxCount))
        return QStringLiteral("LoadListFromPath does not yield once per field until full");
    if (plain.items() !=
        QStringList{QStringLiteral("old")} + upToFull(fields, ListBox::MaxCount - 1))
        return QStringLiteral(
            "LoadListFromPath does not add the fields in order after the old item");

    // The reads made by the yield fall between sorted adds, so a list that puts off its sorting or
    // caches its text must still end up in the stable order.
    MemoryListBox sorted(QStringLiteral("list1"), sortedList());
    ReadingYield reading(sorted);
    ListTools::LoadListFromPath(path, sorted, reading);
    if (sorted.items() != sortedStably(kept))
        return QStringLiteral(
            "LoadListFromPath into a sorted list does not hold the fields sorted");

    // LoadList changes only the fields that hold the suffix, and only by taking it out.
    MemoryListBox mail(QStringLiteral("List2"));
    CountingYield hits;
    ListTools::LoadList(path, mail, hits);
    const QStringList mailItems = mail.items();
    if (mailItems.size() != kept.size())
        return QStringLiteral("LoadList does not add one item per field up to a full list");
    qsizetype holding = 0;
    // Runs over all fields, also those beyond a full list: they have no item to compare, but they
    // still count towards holding and so towards the yields expected below.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const bool holds = containsIgnoringCase(fields[i], ListTools::MailDomainSuffix);
        holding += holds ? 1 : 0;
        if (i >= mailItems.size())
            continue;
        // Taking the suffix out must make the item strictly shorter; a field without it must
        // arrive unchanged.
        if (holds ? mailItems[i].size() >= fields[i].size() : mailItems[i] != fields[i])
            return QStringLiteral("LoadList changes field %1 wrongly").arg(i);
    }
    // holding is only a lower bound, because one field can contain the suffix more than once.
    // Without any suffix there must be no yield at all.
    if (hits.calls < holding || (holding == 0 && hits.calls != 0))
        return QStringLiteral("LoadList does not yield for each suffix it removes");

    MemoryListBox mailSorted(QStringLiteral("list1"), sortedList());
    test::NoYield none;
    ListTools::LoadList(path, mailSorted, none);
    // Compared with the items after the suffix was removed, since the shortened text decides an
    // item's place in the order.
    if (mailSorted.items() != sortedStably(mailItems))
        return QStringLiteral("LoadList into a sorted list does not hold the items sorted");
    return {};
}

QString LoadChecks::pairedListFile(QByteArrayView bytes, const QString& folder) {
    const QString path = folder + QStringLiteral("/input.txt");
    if (QString failed = writeInput(path, bytes); !failed.isEmpty())
        return failed;
    const QStringList fields = FieldReader::fields(TextCodec::decode(bytes));

    MemoryListBox left(QStringLiteral("List3"));
    MemoryListBox right(QStringLiteral("List4"));
    ListTools::LoadTwoLists(left, right, path);
    const QStringList lefts = left.items();
    const QStringList rights = right.items();
    if (lefts.size() != rights.size())
        return QStringLiteral("LoadTwoLists gives the lists different lengths");
    // Walks fields and pairs forward together. A pair takes the earliest remaining field that
    // could have produced it, which leaves the most fields for later pairs, and field then steps
    // past it so that none serves twice. If fields 0 and 2 hold pairs and field 1 does not, pair 1
    // skips field 1 and takes field 2.
    qsizetype field = 0;
    for (qsizetype i = 0; i < lefts.size(); ++i) {
        for (const QString* half : {&lefts[i], &rights[i]}) {
            if (half->isEmpty() || half->startsWith(u' ') || half->endsWith(u' '))
                return QStringLiteral("pair %1 has an empty or untrimmed half").arg(i);
        }
        while (field < fields.size() && !pairFromField(fields[field], lefts[i], rights[i]))
            ++field;
        if (field == fields.size())
            return QStringLiteral("pair %1 comes from no field in file order").arg(i);
        ++field;
    }

    ListTools::LoadTwoLists(left, right, path);
    // The first load used lefts.size() places, so the second can add only as many pairs as remain.
    // If the first load filled the lists, the room is 0 and nothing may be added.
    const QStringList again = upToFull(lefts, ListBox::MaxCount - int(lefts.size()));
    if (left.items() != lefts + again ||
        right.items() != rights + upToFull(rights, ListBox::MaxCount - int(rights.size())))
        return QStringLiteral("a second LoadTwoLists does not add the same pairs after the first");
    return {};
}

QString LoadChecks::formStateFile(QByteArrayView bytes, const QString& folder) {
    static FuzzForm loaded(true);
    static FuzzForm reloaded(false);
    // Put back after the input too, so that it frees what it took: libFuzzer runs an input
    // again and looks for leaks whenever it ends with more blocks taken than freed.
    struct PutBack {
        ~PutBack() {
            loaded.reset();
            reloaded.reset();
        }
    } putBack;
    const QString path = ListTools::formStatePath(loaded.form, folder);
    if (QString failed = writeInput(path, bytes); !failed.isEmpty())
        return failed;

    try {
        if (readerLines(path) != decodedLines(bytes))
            return QStringLiteral("the reader's lines are not those of the file decoded whole");
    } catch (const Failure& failure) {
        return QStringLiteral("the reader fails: ") + failure.description();
    }

    constexpr int ignores = 3;
    // Ignore a few times, then Abort, so that a file cut short still ends.
    test::ScriptedMessageBox messages(QList<MessageBox::Answer>(ignores, MessageBox::Ignore));
    ListTools::LoadFormState(loaded.form, folder, messages);
    if (messages.asked.size() > ignores + 1)
        return QStringLiteral("LoadFormState goes on after Abort");
    if (!messages.allAbortRetryIgnore())
        return QStringLiteral("LoadFormState shows a box without Abort, Retry and Ignore");
    for (const QString& text : messages.texts()) {
        if (!text.startsWith(QLatin1String("Error in LoadFormState. ")) ||
            !text.contains(QLatin1String(", Number=")))
            return QStringLiteral("LoadFormState reports '%1'").arg(text);
    }
    for (const ListBox* list : {&loaded.left, &loaded.right, &loaded.sorted}) {
        if (QString wrong = listState(*list); !wrong.isEmpty())
            return wrong;
    }
    const QStringList sortedItems = loaded.sorted.items();
    if (!std::is_sorted(sortedItems.begin(), sortedItems.end(), sortsBefore))
        return QStringLiteral("the sorted list is out of order");
    if (loaded.firstTwin.Text() != QLatin1String("first"))
        return QStringLiteral("a record went to the first of two controls of the same name");

    // Whatever the load put into the controls is ordinary state: it saves without a report
    // and loads back the same into a fresh window.
    static CheckedStates checked;
    const StateDigest digest = digestOf(loaded.form);
    if (checked.contains(digest))
        return {};
    const QString copy = folder + QStringLiteral("/copy");
    if (!QDir().mkpath(copy))
        return QStringLiteral("cannot make ") + copy;
    test::ScriptedMessageBox quiet;
    ListTools::SaveFormState(loaded.form, copy, quiet);
    if (!quiet.asked.isEmpty())
        return QStringLiteral("saving the loaded window reports '%1'")
            .arg(quiet.asked.first().text);
    ListTools::LoadFormState(reloaded.form, copy, quiet);
    if (!quiet.asked.isEmpty())
        return QStringLiteral("loading the saved window reports '%1'")
            .arg(quiet.asked.first().text);
    if (test::sameState(loaded.form, reloaded.form)) {
        checked.insert(digest);
        return {};
    }
    const QStringList before = snapshot(loaded.form);
    const QStringList after = snapshot(reloaded.form);
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i] != after.value(i))
            return QStringLiteral("the loaded window does not save and load back: '%1' became '%2'")
                .arg(before[i].left(200), after.value(i).left(200));
    }
    return QStringLiteral("the loaded window does not save and load back its list items");
}

int LoadChecks::fuzz(Check check, const std::uint8_t* data, std::size_t size) {
    // Made at the first call and used again for later inputs, whose files replace the earlier
    // ones. It is removed at a normal exit; abort skips that and leaves the folder behind.
    static QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(scratch.errorString()));
        std::abort();
    }
    const QString problem =
        check(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
              scratch.path());
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "broken expectation: %s\n", qPrintable(problem));
        std::abort();
    }
    return 0;
}

} // namespace quorvane::fuzz
