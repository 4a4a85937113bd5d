#include "formstate.h"

#include "control.h"
#include "failure.h"
#include "form.h"
#include "formstatefile.h"
#include "itemlimits.h"
#include "listbox.h"
#include "messagebox.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <type_traits>
#include <vector>

namespace quorvane::ListTools {

namespace {

const QString separatorLine = QStringLiteral("|<->|");
const QString endTextLine = QStringLiteral("EndText");
const QString endListLine = QStringLiteral("EndList");
// The same, for comparing a line in place.
constexpr ItemText endListItem(QLatin1StringView("EndList"), true);
constexpr ItemText separatorItem(QLatin1StringView("|<->|"), true);

// Thrown out of a step when the user answers Abort; ends the routine.
struct Aborted {};

// Runs each step of a routine and reports a failing one: Retry runs it again, Ignore skips
// it, anything else ends the routine.
class ErrorReport {
public:
    ErrorReport(QString heading, MessageBox& messages)
        : m_heading(std::move(heading))
        , m_messages(messages) {}

    // Whether the step ran to its end; false when it failed and was ignored.
    template <class Step> bool run(Step&& step) {
        for (;;) {
            try {
                step();
                return true;
            } catch (const Failure& failure) {
                const QString text = m_heading + failure.description() +
                                     QLatin1String(", Number=") + QString::number(failure.number());
                switch (m_messages.show(text, MessageBox::AbortRetryIgnore)) {
                case MessageBox::Retry:
                    continue;
                case MessageBox::Ignore:
                    return false;
                default:
                    throw Aborted{};
                }
            }
        }
    }

private:
    QString m_heading;
    MessageBox& m_messages;
};

class RecordWriter {
public:
    RecordWriter(ErrorReport& report, FormStateFile& file)
        : m_report(report)
        , m_file(file) {}

    void line(const QString& text) {
        m_report.run([&] { m_file.writeLine(text); });
    }
    // A line taken from a control, read inside the step so that a failing read is reported.
    template <class Read> void lineFrom(Read&& read) {
        m_report.run([&] { m_file.writeLine(read()); });
    }

    // The items in bulk; a failing item is reported on its own, and on Retry the reading goes
    // on from that item, on Ignore from the next, as if each were read by itself.
    void items(const ListBox& list) {
        line(QStringLiteral("StartList"));
        const ListBox::Index count = list.ListCount();
        ListBox::Index next = 0;
        while (next < count) {
            const bool done = m_report.run([&] {
                list.visitTexts(next, count, [&](const ItemText* item, const ItemText* last) {
                    int written = 0;
                    try {
                        m_file.writeLines(item, last, written);
                    } catch (...) {
                        next += static_cast<ListBox::Index>(written);
                        throw;
                    }
                    next += static_cast<ListBox::Index>(written);
                });
            });
            if (!done)
                ++next;
        }
        line(endListLine);
    }

    void items(const ComboBox& list) {
        line(QStringLiteral("StartList"));
        const int count = list.ListCount();
        for (int i = 0; i < count; ++i)
            lineFrom([&] { return list.List(i); });
        line(endListLine);
    }

    void record(Control& control) {
        // Each kind is asked on its own; a control answers yes to one of them at most.
        if (auto* box = control.as<TextBox>()) {
            line(QStringLiteral("TextBox"));
            lineFrom([&] { return box->Name(); });
            line(QStringLiteral("StartText"));
            lineFrom([&] { return box->Text(); });
            line(endTextLine);
            line(separatorLine);
        }
        if (auto* box = control.as<CheckBox>()) {
            line(QStringLiteral("CheckBox"));
            lineFrom([&] { return box->Name(); });
            lineFrom([&] { return box->Value(); });
            line(separatorLine);
        }
        if (auto* button = control.as<OptionButton>()) {
            line(QStringLiteral("OptionButton"));
            lineFrom([&] { return button->Name(); });
            lineFrom([&] { return button->Value(); });
            line(separatorLine);
        }
        if (auto* list = control.as<ListBox>()) {
            line(QStringLiteral("ListBox"));
            lineFrom([&] { return list->Name(); });
            lineFrom([&] { return list->Text(); });
            items(*list);
            lineFrom([&] { return QString::number(list->ListIndex()); });
            line(separatorLine);
        }
        if (auto* combo = control.as<ComboBox>()) {
            line(QStringLiteral("ComboBox"));
            lineFrom([&] { return combo->Name(); });
            lineFrom([&] { return combo->Text(); });
            items(*combo);
            line(separatorLine);
        }
    }

private:
    ErrorReport& m_report;
    FormStateFile& m_file;
};

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The number an index line begins with (blanks, an optional sign, digits with an optional
// fraction), rounded half to even; 0 when it begins with no number. Values far outside the
// 16-bit range are capped, which keeps them outside it.
qint64 leadingNumber(QStringView line) {
    constexpr qint64 cap = 1'000'000;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && line[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (line[i] == u'+' || line[i] == u'-')) {
        negative = line[i] == u'-';
        ++i;
    }
    bool digits = false;
    qint64 whole = 0;
    for (; i < n && isDigit(line[i]); ++i) {
        whole = std::min(cap, whole * 10 + (line[i].unicode() - u'0'));
        digits = true;
    }
    int firstDecimal = 0;
    bool restNonZero = false;
    if (i < n && line[i] == u'.' && i + 1 < n && isDigit(line[i + 1])) {
        firstDecimal = line[++i].unicode() - u'0';
        digits = true;
        for (++i; i < n && isDigit(line[i]); ++i)
            restNonZero = restNonZero || line[i] != u'0';
    }
    if (!digits)
        return 0;
    if (firstDecimal > 5 || (firstDecimal == 5 && (restNonZero || whole % 2 == 1)))
        ++whole;
    return negative ? -whole : whole;
}

void setListIndexFrom(ListBox& list, const QString& line) {
    const qint64 value = leadingNumber(line);
    if (value < std::numeric_limits<ListBox::Index>::min() ||
        value > std::numeric_limits<ListBox::Index>::max())
        throw Failure(Failure::InvalidPropertyValue);
    list.setListIndex(static_cast<ListBox::Index>(value));
}

// The lines of a sorted list read and not yet added, in the order they came, each a view of
// characters that stay where they are: the reader's bytes at hand, shared while lines in them
// are held (the reader then reads on into bytes of its own), or a copy of the line's own where
// it lies elsewhere (a line put together across pieces). Copied into a store item by item,
// they would cost as much again as the merge.
class HeldLines {
public:
    int count() const { return static_cast<int>(m_texts.size()); }
    void reserve(int count) { m_texts.reserve(static_cast<std::size_t>(count)); }
    void clear() {
        m_texts.clear();
        m_shared.clear();
        m_copies.clear();
        m_decoded.clear();
    }
    void append(const ItemText* first, const ItemText* last, const QByteArray& atHand) {
        for (; first != last; ++first) {
            if (first->isWide()) {
                // A string's characters stay where they are as the string moves.
                m_decoded.push_back(first->toString());
                m_texts.emplace_back(QStringView(m_decoded.back()));
            } else if (lieIn(*first, atHand)) {
                if (m_shared.empty() || m_shared.back().constData() != atHand.constData())
                    m_shared.push_back(atHand);
                m_texts.push_back(*first);
            } else {
                m_copies.emplace_back(first->latin1().data(), first->size());
                m_texts.emplace_back(QLatin1StringView(m_copies.back()), first->isAscii());
            }
        }
    }
    const std::vector<ItemText>& texts() const { return m_texts; }

private:
    static bool lieIn(ItemText line, const QByteArray& bytes) {
        const std::less_equal<const char*> notAfter;
        const char* at = line.latin1().data();
        return notAfter(bytes.constData(), at) &&
               notAfter(at + line.size(), bytes.constData() + bytes.size());
    }

    std::vector<ItemText> m_texts;
    std::vector<QByteArray> m_shared;
    std::vector<QByteArray> m_copies;
    std::vector<QString> m_decoded;
};

class RecordReader {
public:
    RecordReader(const Form& window, ErrorReport& report, FormStateFile& source)
        : m_report(report)
        , m_source(source) {
        const Controls& controls = window.controls();
        m_named.reserve(static_cast<std::size_t>(controls.Count()));
        for (Control* control : controls)
            m_named.push_back({control->Name(), control});
        m_control = lastNamed(ItemText());
    }

    void run() {
        for (;;) {
            bool atEnd = false;
            // An ignored end-of-file test goes on as if there were more to read.
            m_report.run([&] { atEnd = m_source.atEnd(); });
            if (atEnd)
                return;
            // The kind, the name and the lines up to the separator are read in place: most
            // lines of a window's file are these, and a string for each cost more than the
            // rest of the load.
            readView([&](ItemText line) { m_kind = kindOf(line); });
            readView([&](ItemText line) { m_control = lastNamed(line); });
            if (m_control != nullptr)
                apply(*m_control);
            bool separated = false;
            while (!separated)
                readView([&](ItemText line) { separated = line == separatorItem; });
            m_line = separatorLine;
        }
    }

private:
    // A failed read that is ignored leaves the variable as it was, like the lines before it.
    void read(QString& into) {
        m_report.run([&] { into = m_source.readLine(); });
    }
    // The same for a line looked at in place: take sees only lines read.
    template <class Take> void readView(Take&& take) {
        m_report.run([&] { take(m_source.readLineView()); });
    }
    template <class Change> void change(Change&& step) { m_report.run(step); }

    // Of two controls of one name, a record goes to the last.
    Control* lastNamed(ItemText name) const {
        for (auto named = m_named.rbegin(); named != m_named.rend(); ++named) {
            if (ItemText(named->name) == name)
                return named->control;
        }
        return nullptr;
    }

    enum class Kind { Other, TextBox, CheckBox, OptionButton, ListBox, ComboBox };
    static Kind kindOf(ItemText line) {
        for (const auto& [name, kind] : kindNames) {
            if (line == name)
                return kind;
        }
        return Kind::Other;
    }
    static constexpr std::pair<ItemText, Kind> kindNames[] = {
        {ItemText(QLatin1StringView("TextBox"), true), Kind::TextBox},
        {ItemText(QLatin1StringView("CheckBox"), true), Kind::CheckBox},
        {ItemText(QLatin1StringView("OptionButton"), true), Kind::OptionButton},
        {ItemText(QLatin1StringView("ListBox"), true), Kind::ListBox},
        {ItemText(QLatin1StringView("ComboBox"), true), Kind::ComboBox},
    };

    // A record applies to a control of its own kind only; any other record is passed over.
    void apply(Control& control) {
        switch (m_kind) {
        case Kind::TextBox:
            if (auto* box = control.as<TextBox>())
                text(*box);
            break;
        case Kind::CheckBox:
            if (auto* box = control.as<CheckBox>()) {
                read(m_line);
                change([&] { box->setValue(m_line); });
            }
            break;
        case Kind::OptionButton:
            if (auto* button = control.as<OptionButton>()) {
                read(m_line);
                change([&] { button->setValue(m_line); });
            }
            break;
        case Kind::ListBox:
            if (auto* list = control.as<ListBox>()) {
                items(*list);
                read(m_line);
                change([&] { setListIndexFrom(*list, m_line); });
            }
            break;
        case Kind::ComboBox:
            if (auto* combo = control.as<ComboBox>())
                items(*combo);
            break;
        case Kind::Other:
            break;
        }
    }

    // Lines are joined by CR LF only once the text holds something, so leading empty lines
    // are dropped; a text cut short is never set.
    void text(TextBox& box) {
        read(m_line);
        QString text;
        bool tooLong = false;
        m_line.clear();
        while (m_line != endTextLine) {
            // Past the longest text a box takes, nothing more is kept.
            if (!tooLong) {
                if (!text.isEmpty())
                    text += QLatin1String("\r\n");
                text += m_line;
                tooLong = text.size() > MaxItemLength;
                if (tooLong)
                    text.clear();
            }
            read(m_line);
        }
        change([&] {
            if (tooLong)
                throw Failure(Failure::OutOfStringSpace);
            box.setText(text);
        });
    }

    // An empty item line adds nothing.
    template <class List> void items(List& list) {
        change([&] { list.Clear(); });
        read(m_line);
        change([&] { list.setText(m_line); });
        read(m_line);
        m_line.clear();
        if constexpr (std::is_same_v<List, ListBox>) {
            // In place: no string per item, and the lines at hand added together. A read that
            // fails and is ignored leaves the line as it was, as read() does.
            ItemText line;
            bool fromFile = false;
            m_held.clear();
            for (;;) {
                const int got = m_source.readLineViews(m_items, maxItems, endListItem);
                if (got > 0) {
                    fromFile = true;
                    line = m_items[got - 1];
                    const bool ended = line == endListItem;
                    addAll(list, got - (ended ? 1 : 0));
                    if (ended)
                        break;
                    continue;
                }
                bool read = false;
                try {
                    read = m_report.run([&] { line = m_source.readLineView(); });
                } catch (...) {
                    // Ended by the user: the list holds what adds one by one would have added.
                    addHeld(list);
                    throw;
                }
                if (read)
                    fromFile = true;
                else
                    line = fromFile ? m_source.lastLineView() : ItemText();
                if (line == endListItem)
                    break;
                if (!line.isEmpty())
                    addAll(list, line);
            }
            addHeld(list);
            m_line = line.toString();
        } else {
            while (m_line != endListLine) {
                if (!m_line.isEmpty())
                    change([&] { list.AddItem(m_line); });
                read(m_line);
            }
        }
    }

    // The non-empty lines of m_items[0, count) as items: together where the list has room for
    // all, each on its own otherwise, so that each that does not fit is reported. A sorted
    // list takes lines that come in its order (a saved sorted list) as they come, each where
    // an add would put it: after its last item. From the first line out of order on it holds
    // them back and takes them in one merge at the end: merged batch by batch, every batch
    // would move the list's items once more.
    void addAll(ListBox& list, int count) {
        const auto end = std::remove_if(m_items, m_items + count,
                                        [](const ItemText& item) { return item.isEmpty(); });
        addAll(list, m_items, end);
    }
    void addAll(ListBox& list, ItemText line) { addAll(list, &line, &line + 1); }
    void addAll(ListBox& list, const ItemText* first, const ItemText* last) {
        const auto items = static_cast<int>(last - first);
        if (items <= ListBox::MaxCount - list.ListCount() - m_held.count()) {
            if (!list.Sorted()) {
                change([&] { list.addItemTexts(first, last); });
                return;
            }
            // An ignored failure drops the lines, as it does for a list that is not sorted.
            if (m_held.count() == 0 &&
                !m_report.run([&] { first = list.addItemTextsAtEnd(first, last); }))
                return;
            // Room at once for as many as the list can still take: grown step by step, the
            // views would be copied again and again, long after they were last touched.
            if (first != last && m_held.count() == 0)
                m_held.reserve(ListBox::MaxCount - list.ListCount());
            m_held.append(first, last, m_source.bytesAtHand());
            return;
        }
        addHeld(list);
        for (; first != last; ++first)
            change([&] { list.addItemText(*first); });
    }
    void addHeld(ListBox& list) {
        if (m_held.count() == 0)
            return;
        const std::vector<ItemText>& texts = m_held.texts();
        change([&] { list.addItemTexts(texts.data(), texts.data() + texts.size()); });
        m_held.clear();
    }
    // The lines of a sorted list read so far and not yet added, in file order.
    HeldLines m_held;

    // As many as fill one run of a list's store, so that each is made at its size at once.
    static constexpr int maxItems = 1024;
    ItemText m_items[maxItems];

    // The window's controls and their names, asked once.
    struct Named {
        QString name;
        Control* control;
    };
    std::vector<Named> m_named;
    ErrorReport& m_report;
    FormStateFile& m_source;
    // As the last kind and name lines read left them (none read: empty lines).
    Kind m_kind = Kind::Other;
    Control* m_control;
    QString m_line;
};

// About the size of a save, from the number of items alone: reading every item twice would
// cost more than the buffer's growth it saves. Items are seldom long; a save that needs more
// grows as it goes.
qsizetype expectedCharacters(const Controls& controls) {
    constexpr qsizetype perRecord = 64;
    constexpr qsizetype perItem = 32;
    qsizetype characters = 0;
    const int count = controls.Count();
    for (int i = 0; i < count; ++i) {
        characters += perRecord;
        if (const auto* list = controls.at(i)->as<ListBox>())
            characters += perItem * list->ListCount();
    }
    return characters;
}

} // namespace

QString formStatePath(const Form& window, const QString& directory) {
    // No folder (no home to put it in) is no file, rather than one in the root folder.
    if (directory.isEmpty())
        return QString();
    return directory + QLatin1Char('/') + window.Name() + QLatin1String(".set");
}

void SaveFormState(const Form& window, const QString& directory, MessageBox& messages) {
    FormStateFile file;
    SaveFormState(window, directory, messages, file);
}

void LoadFormState(const Form& window, const QString& directory, MessageBox& messages) {
    FormStateFile file;
    LoadFormState(window, directory, messages, file);
}

void SaveFormState(const Form& window, const QString& directory, MessageBox& messages,
                   FormStateFile& file) {
    ErrorReport report(QStringLiteral("Error in SaveFormState. "), messages);
    try {
        const QString path = formStatePath(window, directory);
        report.run([&] { file.create(path); });
        RecordWriter writer(report, file);
        const Controls& controls = window.controls();
        const int count = controls.Count();
        file.reserve(expectedCharacters(controls));
        for (int i = 0; i < count; ++i)
            writer.record(*controls.at(i));
        report.run([&] { file.commit(); });
    } catch (const Aborted&) {
    }
    file.discard();
}

void LoadFormState(const Form& window, const QString& directory, MessageBox& messages,
                   FormStateFile& file) {
    ErrorReport report(QStringLiteral("Error in LoadFormState. "), messages);
    const QString path = formStatePath(window, directory);
    if (!file.exists(path))
        return;
    try {
        report.run([&] { file.open(path); });
        RecordReader(window, report, file).run();
    } catch (const Aborted&) {
    }
}

} // namespace quorvane::ListTools
