// Random actions on the main window, thousands of them, with the list model's invariants
// checked after each one and the form-state file's round trip checked every so often.
//
// The run is reproducible from its seed: QUORVANE_SOAK_SEED=<n> replays a run,
// QUORVANE_SOAK_SECONDS bounds its time (60 by default; any length, the test's time-out follows
// it) and QUORVANE_SOAK_ACTIONS its number of actions. A failure names the seed and the action,
// and lists the actions that led to it. Every file the run writes, relative paths typed into
// the window included, goes into one temporary folder, removed at the end unless a failed
// round trip keeps its form-state file there (the failure names it).

#include "failure.h"
#include "fileexists.h"
#include "lettercase.h"
#include "listfile.h"
#include "listitemmodel.h"
#include "listtolistpanel.h"
#include "pairedlistfile.h"
#include "soakwatchdog.h"
#include "windowdesign.h"
#include "windowfixture.h"
#include "windowhistory.h"
#include "windowstate.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <limits>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <random>

namespace quorvane::test {

namespace {

using Clock = std::chrono::steady_clock;

// An unset or empty variable, a negative number and a text such as "60s" all fail the conversion
// and give the fallback. A plain 0 is a valid number and is returned as such.
qulonglong envNumber(const char* name, qulonglong fallback) {
    bool ok = false;
    const qulonglong value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

// Thrown by a failed check and caught in randomActions. It has no base class, so the handlers for
// Failure and std::exception on the way cannot swallow it.
struct SoakFailure {
    QString what;
};

// The longest run asked for that Qt Test's time-out (milliseconds in an int) can still cover,
// with room for the set-up and the last round trip.
constexpr qulonglong margin = 600;
// In whole seconds 2147483647 / 1000 gives 2147483, less the margin 2146883. Adding the margin
// again and going back to milliseconds gives 2147483000, which still fits an int.
constexpr qulonglong longestSeconds = std::numeric_limits<int>::max() / 1000 - margin;

// Both the run's deadline and the time-out set in initMain come from this function, so a request
// that is cut down is cut down for both.
qulonglong soakSeconds() {
    return std::min(envNumber("QUORVANE_SOAK_SECONDS", 60), longestSeconds);
}

// Texts typed into the path box are relative paths: they resolve in the run's own folder
// instead of the one the test was started from.
class WorkingFolder {
public:
    // The old folder is read in the initializer list, before the body changes it.
    explicit WorkingFolder(const QString& folder)
        : m_previous(QDir::currentPath()) {
        QDir::setCurrent(folder);
    }
    // Putting the old folder back also takes the process out of the run's folder before that
    // folder is removed, provided this object dies before the fixture does.
    ~WorkingFolder() { QDir::setCurrent(m_previous); }
    // A copy would set the folder back a second time, at the end of its own life.
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    QString m_previous;
};

// Texts the format and the routines treat specially, and texts that stress the codecs and the
// case-blind order.
const QStringList interestingTexts{
    "",
    " ",
    ",",
    "a,b",
    ",,",
    "\"quoted\"",
    "\"a,b\"",
    "'",
    ":",
    "key:value",
    "a:b:c",
    "l-r",
    "l=r",
    "]-[l=r]-[",
    "EndList",
    "EndText",
    "StartList",
    "StartText",
    "ListBox",
    "TextBox",
    "|<->|",
    "|",
    "0|1",
    "-1",
    "0",
    "1",
    "2",
    "3",
    "99999",
    "whuzup",
    "add",
    "Add",
    "ADD",
    "[",
    "_",
    "`",
    "test@mailbox.example",
    "TEST@MAILBOX.EXAMPLE",
    "\u041f\u0440\u0438\u0432\u0435\u0442",
    "\u65e5\u672c\u8a9e",
    "\u00e9t\u00e9",
    "\u00c3\u00a9",
    "\u20ac",
    "\u00df",
    "\u0130",
    "\u01c5",
    "\U0001F600",
    "drag n drop",
    "DRAG N DROP 2",
    "file path to save/load",
};

// Single characters from which randomText pieces a text together: separators and brackets of the
// file formats next to letters from several scripts.
const QStringList typingCharacters{
    "a", "Z", "0",      "9",      " ",      ",",      "\"",     ":",      "|",      "<", "-", ">",
    "@", ".", "\u00e9", "\u00df", "\u0416", "\u65e5", "\u20ac", "\u00c3", "\u00a9", "E", "n", "d"};

constexpr int maxCount = ListBox::MaxCount;

} // namespace

// Drives one window through a random sequence and stops at the first broken rule. Each step draws
// an action by weight, and most actions describe themselves, act, and compare the result with one
// worked out from the state before. The invariants of every list follow, and now and then a
// form-state round trip. A failed check throws SoakFailure out of run; where() then tells the
// seed, the action and the log. All random choices come from one generator, so the order of the
// draws is part of what makes a seed repeatable.
class Soak {
public:
    // The window must be shown and still hold its start items, since the probe needs two items in
    // List3 and List4. The constructor also makes the folder "files", which the caller can use as
    // working folder only afterwards.
    Soak(WindowFixture& f, qulonglong seed)
        : m_f(f)
        , m_seed(seed)
        , m_rng(seed) {
        m_files = m_f.dir.filePath(QStringLiteral("files"));
        QDir().mkpath(m_files);
        m_lists = {"list1", "List2", "List3", "List4", "List5",
                   "List6", "List7", "List8", "List9", "List10"};
        m_texts = {"Text1", "Text2", "Text3", "Text4", "Text5"};
        probePairMirror();
        // The numbers are relative weights, 110 in all, so pressing a button takes 30 of 110
        // steps, about 27 in a hundred. Changing a weight or the order of the rows changes what an
        // existing seed plays.
        m_actions = {
            {30, &Soak::pressAnyButton},    {14, &Soak::typeIntoTextBox},
            {4, &Soak::pasteIntoTextBox},   {18, &Soak::clickItem},
            {2, &Soak::clickBesideItems},   {8, &Soak::keyInList},
            {4, &Soak::doubleClickList6},   {3, &Soak::deleteKeyOnList6},
            {4, &Soak::dropThroughHandler}, {3, &Soak::dropEventOnList6},
            {3, &Soak::dragFromList5},      {5, &Soak::listFileRoutine},
            {2, &Soak::corruptFormState},   {1, &Soak::toggleFolderInTheWay},
            {5, &Soak::addFewItems},        {1, &Soak::fillTowardsTheLimit},
            {3, &Soak::undoAndRedo},
        };
        for (const Action& action : m_actions)
            m_totalWeight += action.weight;
    }

    // What a finished run reports. The test asks for at least one action and one round trip; the
    // other numbers go to the log, so that a run that compared little can be recognised.
    struct Summary {
        qulonglong actions = 0;
        int roundTrips = 0;
        int unpredictableRoundTrips = 0;
        int fullLists = 0;
        bool pairMirror = false;
    };

    // Ends at the number of actions, at the deadline or when a stop is asked, whichever comes
    // first. All three are looked at between actions only, so an action under way is finished.
    Summary run(qulonglong maxActions, Clock::time_point deadline) {
        Summary summary;
        summary.pairMirror = m_pairMirror;
        for (m_action = 1;
             m_action <= maxActions && Clock::now() < deadline && !SoakWatchdog::stopAsked();
             ++m_action) {
            const auto start = Clock::now();
            step();
            const auto took = Clock::now() - start;
            if (took > m_slowest) {
                m_slowest = took;
                m_slowestAction = m_log.back();
            }
        }
        // One more round trip after the last action, so that even a run too short to draw one has
        // saved and loaded the form state.
        m_what = QStringLiteral("final form-state round trip");
        mark();
        roundTrip();
        // The counter stands one past the last action when the loop ends: with a limit of 5 it
        // leaves at 6, and 5 actions are reported.
        summary.actions = m_action - 1;
        summary.roundTrips = m_roundTrips;
        summary.unpredictableRoundTrips = m_unpredictable;
        summary.fullLists = m_fullLists;
        return summary;
    }

    // The seed and the action go in twice, once to read and once as the settings of a replay, for
    // each arg call fills every place with its number. The description goes in last, so a percent
    // sign in it is not taken for another place. The action limit lets a replay end at the action
    // that failed.
    QString where() const {
        QString text = QStringLiteral("seed %1, action %2 (%3)\n  replay: QUORVANE_SOAK_SEED=%1 "
                                      "QUORVANE_SOAK_ACTIONS=%2\n  last actions:")
                           .arg(m_seed)
                           .arg(m_action)
                           .arg(m_what);
        for (const QString& line : m_log)
            text += QStringLiteral("\n    ") + line;
        if (m_keepFiles)
            text += QStringLiteral("\n  the form-state file that did not load back is kept as ") +
                    m_f.dir.filePath(QStringLiteral("frmmain.set"));
        return text;
    }

    // Only a failed round trip leaves something to look at: the file that was saved and loaded.
    bool keepsFiles() const { return m_keepFiles; }

private:
    // One random action, then the invariants; every 40th action or so a round trip.
    void step() {
        // Reported before anything is drawn, so that a hang before the action has described itself
        // still comes with the right number.
        SoakWatchdog::at(
            m_action,
            qPrintable(
                QStringLiteral("seed %1, action %2 (choosing it)").arg(m_seed).arg(m_action)));
        // Answers, paths and yield scripts belong to one action. What an earlier action left
        // unused would otherwise answer a question of this one, and an old question would be
        // checked again.
        m_f.messages.asked.clear();
        m_f.messages.script = randomAnswers();
        m_f.dialogs.script = {};
        m_f.yield.script = {};
        m_what.clear();
        // Walks down the table, taking off each weight that does not hold the number. A pick of 35
        // passes the 30 of the first row, becomes 5, and lands in the 14 of typeIntoTextBox.
        int pick = below(m_totalWeight);
        for (const Action& action : m_actions) {
            if (pick < action.weight) {
                // Each action one step of the history, also one that changes lists without an
                // input event (routines and handlers called directly) as no user can.
                UndoHistory& history = m_f.window.history().history();
                // Undoing and redoing move through the history themselves, so they must not run
                // inside a step that is still open.
                const bool step = action.run != &Soak::undoAndRedo;
                if (step)
                    history.begin();
                (this->*action.run)();
                if (step)
                    history.end();
                break;
            }
            pick -= action.weight;
        }
        // The messages are judged first, while they are still those of the action; the round trip
        // below empties and refills them.
        checkQuestions();
        checkInvariants();
        // The round trip gets its own description, so that a failure in it is not put down to the
        // action that ran just before.
        if (below(40) == 0) {
            m_what = QStringLiteral("form-state round trip");
            mark();
            roundTrip();
        }
    }

    // ---- randomness ----

    int below(int n) { return n <= 1 ? 0 : static_cast<int>(m_rng() % static_cast<unsigned>(n)); }
    // The draw lies between 0 and 99, so 0 percent cannot happen and 100 percent is certain.
    bool chance(int percent) { return below(100) < percent; }
    // The list must not be empty: below(0) gives 0, and there is no item at 0 to return.
    template <class T> const T& pickOf(const QList<T>& from) {
        return from.at(below(static_cast<int>(from.size())));
    }

    // A little over half the texts are special ones as they stand. The others join one to four
    // pieces, each a special text or a single character, so that markers also turn up inside
    // longer texts.
    QString randomText() {
        if (chance(55))
            return pickOf(interestingTexts);
        QString text;
        const int pieces = 1 + below(4);
        for (int k = 0; k < pieces; ++k)
            text += chance(30) ? pickOf(interestingTexts) : pickOf(typingCharacters);
        // A long text now and then, for widths and for rows that draw only the start of their
        // text.
        if (chance(2))
            text += QString(300, u'x');
        return text;
    }

    // Answers for the Abort/Retry/Ignore boxes of this action; once they are used up the
    // scripted box answers Abort, so no Retry loop goes on for ever.
    QList<MessageBox::Answer> randomAnswers() {
        // Ignore is listed twice and so comes in half of the draws; a load that goes on past its
        // errors reaches more code than one that is aborted.
        static const QList<MessageBox::Answer> answers{MessageBox::Abort, MessageBox::Retry,
                                                       MessageBox::Ignore, MessageBox::Ignore};
        QList<MessageBox::Answer> script;
        // From none to eight answers. With none the first question already gets the Abort of an
        // empty script.
        const int n = below(9);
        for (int k = 0; k < n; ++k)
            script << pickOf(answers);
        return script;
    }

    // Mostly files in the run's folder, with some names that cannot work: a file in a folder that
    // nothing here creates, and names with wildcards. The empty entry stands for no path or, just
    // as often, for the folder itself.
    QString randomPath() {
        static const QStringList names{"a.lst",         "b.lst", "pairs.txt", "c.txt", "new.lst",
                                       "missing/x.lst", "*.lst", "?.txt",     ""};
        const QString name = pickOf(names);
        if (name.isEmpty())
            return chance(50) ? QString() : m_files; // a folder
        return m_files + u'/' + name;
    }

    // ---- bookkeeping ----

    void mark() {
        // The log keeps the last 25 lines for the failure report, and the watchdog gets the same
        // description cut to 100 characters. The full text is kept in the log.
        const QString line = QStringLiteral("%1: %2").arg(m_action).arg(m_what);
        m_log.push_back(line);
        if (m_log.size() > 25)
            m_log.pop_front();
        SoakWatchdog::at(m_action, qPrintable(QStringLiteral("seed %1, action %2 (%3)")
                                                  .arg(m_seed)
                                                  .arg(m_action)
                                                  .arg(m_what.left(100))));
    }
    // An action calls this once its choices are drawn and before it touches the window, so that a
    // crash or a hang inside it is reported with the values that led there.
    void describe(const QString& what) {
        m_what = what;
        mark();
    }

    // Does not return, which lets check and the loops below go on without an error value to pass
    // up.
    [[noreturn]] void fail(const QString& what) { throw SoakFailure{what}; }
    // The message is an argument and so is built even when the condition holds. In loops over many
    // rows it is cheaper to test by hand and call fail.
    void check(bool condition, const QString& what) {
        if (!condition)
            fail(what);
    }

    QtListBox& list(const QString& name) { return m_f.list(name); }
    // Keeps a message readable: of 30 items the first 12 are shown in quotes, followed by "... 30
    // items".
    static QString show(const QStringList& items) {
        QStringList shown;
        for (const QString& item : items.mid(0, 12))
            shown << u'"' + item + u'"';
        if (items.size() > 12)
            shown << QStringLiteral("... %1 items").arg(items.size());
        return u'[' + shown.join(u", ") + u']';
    }

    // List6 as ListContains sees it: the case-folded texts it holds.
    class FoldedSet {
    public:
        // Built from the items present before the operation; add then follows what the operation
        // is expected to append.
        explicit FoldedSet(const QStringList& items) {
            for (const QString& item : items)
                m_texts.insert(foldedCase(item));
        }
        // An empty text is never reported as present, even after it was added. That is why a drop
        // can append empty items again and again, and why the search model has to leave them out
        // itself.
        bool contains(const QString& text) const {
            return !text.isEmpty() && m_texts.contains(foldedCase(text));
        }
        void add(const QString& text) { m_texts.insert(foldedCase(text)); }

    private:
        QSet<QString> m_texts;
    };

    // On a single-selection list a click of the user makes that item current and the only
    // selected one. Whether the load's mirror runs is a property of the pair panel; the
    // round trip models either case.
    void probePairMirror() {
        QtListBox& list3 = list("List3");
        QtListBox& list4 = list("List4");
        // With fewer than two items in either list the question cannot be put, and the flag stays
        // false.
        if (list3.ListCount() < 2 || list4.ListCount() < 2)
            return;
        // Row 1 is chosen in List3 only; if List4 then stands on row 1 too, the panel carried the
        // choice over. The selection made here stays when the actions begin.
        list3.setListIndex(1);
        m_pairMirror = list4.ListIndex() == 1;
    }

    // ---- invariants ----

    // Qt 6.4 compares lists of ints with memcmp, which the sanitizer faults for two empty lists.
    static bool same(const QList<int>& a, const QList<int>& b) {
        // The four-iterator form compares the lengths as well, so lists of different size are
        // unequal and two empty ones equal.
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

    // Asks the list row by row, which gives the rows in ascending order. The comparisons rely on
    // that order.
    QList<int> modelSelection(QtListBox& box) {
        QList<int> rows;
        for (int i = 0; i < box.ListCount(); ++i) {
            if (box.Selected(static_cast<ListBox::Index>(i)))
                rows << i;
        }
        return rows;
    }
    static QList<int> widgetSelection(QtListBox& box) {
        QList<int> rows;
        for (const QModelIndex& index : box.widget()->selectionModel()->selectedIndexes())
            rows << index.row();
        // Qt promises no order for selectedIndexes; sorted, the rows can be compared with those of
        // the model.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Goes from the list's own numbers to what the widget shows. Count and items are checked
    // before the index, and the index before the selection derived from it, so the first failure
    // names the most basic thing that is wrong. It runs after every action and so may not depend
    // on what the action was.
    void checkInvariants() {
        for (const QString& name : std::as_const(m_lists)) {
            QtListBox& box = list(name);
            const int count = box.ListCount();
            const int index = box.ListIndex();
            const QStringList items = box.items();
            const QString at = name + QStringLiteral(": ");
            check(count >= 0 && count <= maxCount, at + QStringLiteral("ListCount %1").arg(count));
            check(items.size() == count,
                  at + QStringLiteral("ListCount %1 but %2 items").arg(count).arg(items.size()));
            // -1 stands for no current item and is the only index an empty list may have.
            check(index >= -1 && index < count,
                  at + QStringLiteral("ListIndex %1 with %2 items").arg(index).arg(count));
            if (box.Sorted()) {
                // Asks that no item sorts before its neighbour above, which lets equal items stand
                // side by side in either order.
                for (int i = 1; i < count; ++i)
                    check(!sortsBefore(items.at(i), items.at(i - 1)),
                          at + QStringLiteral("out of order at %1: \"%2\" before \"%3\"")
                                   .arg(i)
                                   .arg(items.at(i - 1), items.at(i)));
            }
            const QList<int> selected = modelSelection(box);
            // Without multiple selection the current item and the selected item are the same
            // thing: with ListIndex 3 exactly row 3 is selected, with -1 none.
            if (box.MultiSelect() == ListBox::MultiSelectMode::None) {
                const QList<int> expected = index < 0 ? QList<int>{} : QList<int>{index};
                check(same(selected, expected),
                      at + QStringLiteral("single selection: %1 selected, ListIndex %2")
                               .arg(selected.size())
                               .arg(index));
            }
            // Must come before anything is read from the widget; the checks above use the list
            // alone and do not need it.
            waitShown(box);
            ListView* widget = box.widget();
            check(widget->model()->rowCount() == count,
                  at + QStringLiteral("the widget shows %1 items, the list holds %2")
                           .arg(widget->model()->rowCount())
                           .arg(count));
            // Only the model's changes reach the widget's rows: items that are still the ones
            // last compared need no second look.
            QStringList& compared = m_comparedItems[name];
            const bool unchanged = compared == items;
            // A row draws only the start of a text longer than it can show; the whole text is
            // what it hands on (a screen reader, a copy).
            for (int row = 0; row < count && !unchanged; ++row) {
                const QModelIndex shown = widget->model()->index(row, 0);
                const QString drawn = shown.data(Qt::DisplayRole).toString();
                const QString whole = shown.data(Qt::AccessibleTextRole).toString();
                // The drawn text has to be the beginning of the whole one. As every text begins
                // with the empty text, a row that draws nothing is tested for separately.
                if (whole != items.at(row) || !whole.startsWith(drawn) ||
                    (drawn.isEmpty() && !whole.isEmpty()))
                    fail(at + QStringLiteral("the widget shows \"%1\" at %2, the list holds \"%3\"")
                                  .arg(whole)
                                  .arg(row)
                                  .arg(items.at(row)));
            }
            // Noted only after the rows have passed, so the next visit skips rows that were really
            // compared.
            compared = items;
            check(same(widgetSelection(box), selected),
                  at + QStringLiteral("the widget selects rows %1, the list rows %2")
                           .arg(rowsText(widgetSelection(box)), rowsText(selected)));
            // With no current item in the list the widget's current row is left open and not
            // compared.
            if (index >= 0)
                check(widget->currentIndex().row() == index,
                      at + QStringLiteral("the widget's current row %1, ListIndex %2")
                               .arg(widget->currentIndex().row())
                               .arg(index));
        }
    }

    // Shows at most ten rows, enough for a message about a long selection.
    static QString rowsText(const QList<int>& rows) {
        QStringList out;
        for (int row : rows.mid(0, 10))
            out << QString::number(row);
        return u'{' + out.join(u',') + u'}';
    }

    // Only the program's own messages: the item messages of List8, the report of a list load
    // that could not take everything, and the reports of the form-state routines (a save
    // reports only when a folder stands in the file's way).
    void checkQuestions() {
        // Looks at every question the last action raised. Boxes with a lone OK must carry a known
        // text; the others must be error reports of the form-state routines.
        for (const ScriptedMessageBox::Question& question : std::as_const(m_f.messages.asked)) {
            const QString& text = question.text;
            if (question.buttons == MessageBox::OkOnly) {
                // Accepts both wordings, such as "1 item was not loaded from ..." and "More than 5
                // items were not loaded from ...". Being static, the pattern is compiled once for
                // the whole run.
                static const QRegularExpression notLoaded(
                    QStringLiteral("^(More than )?\\d+ items? (was|were) not loaded from .+\\.$"));
                check(QStringList({" you clicked 0 ", " you clicked 1 ", " you clicked 2 ",
                                   " you clicked whuzup "})
                              .contains(text) ||
                          notLoaded.match(text).hasMatch(),
                      QStringLiteral("unexpected message \"%1\"").arg(text));
                continue;
            }
            check(text.startsWith(QLatin1String("Error in LoadFormState. ")) ||
                      text.startsWith(QLatin1String("Error in SaveFormState. ")),
                  QStringLiteral("unexpected question \"%1\"").arg(text));
            // An error from a load is expected, since files get damaged on purpose. An error from
            // a save is accepted only while the folder blocks the file's name.
            check(m_folderInTheWay || !text.startsWith(QLatin1String("Error in SaveFormState. ")),
                  QStringLiteral("a save failed: \"%1\"").arg(text));
        }
    }

    // For use after actions that must leave Label1 in step with list1. Not part of the invariants,
    // so the actions that rely on it call it themselves.
    void checkCountLabel() {
        const QString label = m_f.caption(QStringLiteral("Label1"));
        check(label == QString::number(list("list1").ListCount()),
              QStringLiteral("Label1 reads \"%1\" with %2 items in list1")
                  .arg(label)
                  .arg(list("list1").ListCount()));
    }

    // ---- the form-state round trip ----

    // Save, empty every list and text box, load, and compare with what the format gives back.
    void roundTrip() {
        // With the folder in place the save could not write its file, and the comparison would
        // have nothing to load.
        removeFolderInTheWay();
        const WindowState before = captureState(m_f.window);
        // Worked out from the state before the save and not from the file, so a mistake in writing
        // cannot hide itself. The probed mirror matters because it decides which index a paired
        // list ends with.
        const RoundTrip expected = afterFormStateRoundTrip(before, m_pairMirror);
        // A file the expectation cannot follow is still saved and loaded; then only the
        // invariants are checked.
        if (!expected.predictable)
            ++m_unpredictable;
        ++m_roundTrips;
        m_f.messages.asked.clear();
        // One Ignore for each expected error and 64 to spare. If the script ran out, the next
        // question would get Abort and the load would stop early, hiding how many errors there
        // were.
        m_f.messages.script = QList<MessageBox::Answer>(
            expected.indexErrors + expected.refusedItems + 64, MessageBox::Ignore);
        const QString file = m_f.dir.filePath(QStringLiteral("frmmain.set"));
        // An older file is removed first; otherwise the test for its existence would pass although
        // this save wrote nothing.
        QFile::remove(file);
        m_f.press(QStringLiteral("Command20"));
        check(QFileInfo(file).isFile(), QStringLiteral("the save wrote no file"));
        check(m_f.messages.asked.isEmpty(),
              QStringLiteral("the save asked \"%1\"").arg(m_f.messages.texts().value(0)));
        // Saving only reads the window: items, indices and texts must be the same afterwards.
        check(captureState(m_f.window) == before, QStringLiteral("the save changed the window"));

        // This button empties the lists but leaves the text boxes alone, so these get a marker
        // text. A box the load passes over then shows the marker instead of its old text, which
        // would look right.
        m_f.press(QStringLiteral("Command17"));
        for (const QString& name : std::as_const(m_texts))
            m_f.window.textBox(name).setText(QStringLiteral("soak: not loaded"));
        m_f.press(QStringLiteral("Command21"));

        if (!expected.predictable) {
            checkInvariants();
            // The questions are dropped unjudged here, because nobody can say how many such a file
            // should raise.
            m_f.messages.asked.clear();
            m_anchorValid = false;
            return;
        }
        const WindowState after = captureState(m_f.window);
        // Set before the first comparison and taken back after the last. A check that throws in
        // between leaves it set, and that is how where() and the test learn that the file is worth
        // keeping.
        m_keepFiles = true;
        for (auto it = expected.state.texts.cbegin(); it != expected.state.texts.cend(); ++it)
            check(after.texts.value(it.key()) == it.value(),
                  QStringLiteral("round trip: %1 came back as \"%2\", expected \"%3\"")
                      .arg(it.key(), after.texts.value(it.key()), it.value()));
        // Goes by the lists of the expected state; one that is missing afterwards is compared as
        // an empty ListState and so shows up as a difference.
        for (auto it = expected.state.lists.cbegin(); it != expected.state.lists.cend(); ++it) {
            const ListState got = after.lists.value(it.key());
            check(got.items == it.value().items,
                  QStringLiteral("round trip: %1 came back as %2, expected %3 (saved %4)")
                      .arg(it.key(), show(got.items), show(it.value().items),
                           show(before.lists.value(it.key()).items)));
            check(got.index == it.value().index,
                  QStringLiteral("round trip: %1 came back with ListIndex %2, expected %3 "
                                 "(saved %4)")
                      .arg(it.key())
                      .arg(got.index)
                      .arg(it.value().index)
                      .arg(before.lists.value(it.key()).index));
        }
        int errors = 0;
        QStringList messages;
        for (const ScriptedMessageBox::Question& question : std::as_const(m_f.messages.asked)) {
            // Sorts the boxes by their buttons: a lone OK is a report to read and is compared by
            // its text, anything else is an error and is counted.
            if (question.buttons == MessageBox::OkOnly)
                messages << question.text;
            else
                ++errors;
        }
        // Every question above was answered with Ignore, so the number of errors is the number of
        // values the load refused, neither more nor less.
        check(errors == expected.indexErrors + expected.refusedItems,
              QStringLiteral("round trip: %1 load errors, expected %2 (first: \"%3\")")
                  .arg(errors)
                  .arg(expected.indexErrors + expected.refusedItems)
                  .arg(m_f.messages.texts().value(0)));
        check(messages == expected.messages, QStringLiteral("round trip: messages %1, expected %2")
                                                 .arg(show(messages), show(expected.messages)));
        checkInvariants();
        m_keepFiles = false;
        m_f.messages.asked.clear();
        // The load filled the lists anew, so a click remembered from before says nothing about
        // where the next Shift click starts.
        m_anchorValid = false;
    }

    // ---- actions ----

    void prepareDialogsAndPaths() {
        // The dialog answers a path in the temporary folder, or the empty text of a cancel.
        for (int k = 0; k < 2; ++k)
            m_f.dialogs.script << (chance(25) ? QString() : randomPath());
        // Puts a path of the run's folder into Text2 often enough for the buttons that read it to
        // find real files there.
        if (chance(40))
            m_f.window.textBox(QStringLiteral("Text2")).setText(randomPath());
    }

    // A button press as the checks see it: the window before and after, and Text1's text
    // before (what "add" takes).
    struct Press {
        WindowState before;
        WindowState after;
        QString typed;
        // Both helpers read the captured states and not the window, so a check can use them after
        // the window has moved on.
        QStringList list1Before() const {
            return before.lists.value(QStringLiteral("list1")).items;
        }
        QStringList list1After() const { return after.lists.value(QStringLiteral("list1")).items; }
    };
    using PressCheck = void (Soak::*)(const Press&);

    // A button of the window with what pressing it must do (nothing checked where the
    // list-file actions and the round trips cover it).
    struct Button {
        QString name;
        bool clears = false;
        // Null means that pressing the button is followed by the general checks alone.
        PressCheck check = nullptr;
    };
    // What the soak knows of a button beyond pressing it: whether it empties lists (pressed
    // less often, so the lists grow) and what to check after it.
    static const QList<Button>& knownButtons() {
        // Held in a static list because callers keep references and iterators into it. An entry
        // has to name a button of the window's table; unknownButtons finds those that do not.
        static const QList<Button> known{
            {"Command1", true, &Soak::afterClearList},
            {"Command2", false, &Soak::afterRemoveSelected},
            {"Command3", false, &Soak::afterCopyToClipboard},
            {"Command5", false, &Soak::afterKillDuplicates},
            {"Command6", false, &Soak::afterAdd},
            {"Command8", true},
            {"Command14", true},
            {"Command15", true},
            {"Command16", false, &Soak::afterSearch},
            {"Command17", true, &Soak::afterClearAllLists},
            {"Command18", false, &Soak::afterScrollWidth},
            {"Command19", true, &Soak::afterClearBottomList},
            {"Command20", false, &Soak::afterSaveEverything},
            {"Command21", false, &Soak::afterLoadEverything},
            {"Command22", false, &Soak::afterFillList9},
            {"Command23", false, &Soak::afterFillList10},
        };
        return known;
    }

public:
    // Every button of the window's table, with what the soak knows of it.
    static const QList<Button>& buttons() {
        static const QList<Button> all = [] {
            QList<Button> all;
            // Built from the window's table, so a button added to the window is pressed without a
            // change here. It starts with no check and does not count as clearing until it is
            // entered among the known ones.
            for (const ControlDesign& design : WindowDesign::controls()) {
                if (design.kind != ControlDesign::Kind::CommandButton)
                    continue;
                const auto known =
                    std::find_if(knownButtons().begin(), knownButtons().end(),
                                 [&](const Button& button) { return button.name == design.name; });
                all << (known != knownButtons().end() ? *known : Button{design.name});
            }
            return all;
        }();
        return all;
    }
    // The buttons the soak knows more of that the table lacks: none, unless one was renamed
    // or removed without the soak.
    static QStringList unknownButtons() {
        // Looks from the other side: an entry whose control is gone, or is no longer a button,
        // would silently never be pressed.
        QStringList unknown;
        for (const Button& button : knownButtons()) {
            const ControlDesign* design = WindowDesign::find(button.name);
            if (design == nullptr || design->kind != ControlDesign::Kind::CommandButton)
                unknown << button.name;
        }
        return unknown;
    }

private:
    const Button& pickButton() {
        // A button that clears lists is kept in 30 of 100 draws and otherwise drawn again, so it
        // is pressed about a third as often as any other. Each round can end the loop, so it does
        // not run on.
        for (;;) {
            const Button& button = pickOf(buttons());
            if (!button.clears || chance(30))
                return button;
        }
    }

    void pressAnyButton() {
        const Button& button = pickButton();
        describe(QStringLiteral("press %1").arg(button.name));
        // Has to come before the state is captured: it may change Text2, and the checks that
        // demand unchanged texts would put that down to the button.
        prepareDialogsAndPaths();
        Press press;
        press.before = captureState(m_f.window);
        // Read before the press, because adding empties the box.
        press.typed = m_f.window.textBox(QStringLiteral("Text1")).Text();
        m_f.press(button.name);
        press.after = captureState(m_f.window);
        if (button.check)
            (this->*button.check)(press);
    }

    void afterClearList(const Press&) {
        check(list("list1").ListCount() == 0, QStringLiteral("Clear List left items"));
        checkCountLabel();
    }
    void afterRemoveSelected(const Press& press) {
        QStringList expected = press.list1Before();
        // The index comes from the state before the press, as the removal itself resets it. With
        // -1 nothing was selected and the list must stay as it was.
        const int index = press.before.lists.value(QStringLiteral("list1")).index;
        if (index >= 0)
            expected.removeAt(index);
        check(press.list1After() == expected, QStringLiteral("Remove Selected gave %1, expected %2")
                                                  .arg(show(press.list1After()), show(expected)));
        check(list("list1").ListIndex() == -1,
              QStringLiteral("Remove Selected left ListIndex %1").arg(list("list1").ListIndex()));
        checkCountLabel();
    }
    void afterCopyToClipboard(const Press& press) {
        // The items are joined with commas and not quoted, so an item "a,b" reads like two; the
        // comparison takes it just so.
        check(QGuiApplication::clipboard()->text() == press.list1Before().join(u','),
              QStringLiteral("the clipboard holds \"%1\"")
                  .arg(QGuiApplication::clipboard()->text().left(80)));
        checkCountLabel();
    }
    // The current item stays current where it survives, a later copy takes it away.
    void afterKillDuplicates(const Press& press) {
        const QStringList list1 = press.list1Before();
        const int current = press.before.lists.value(QStringLiteral("list1")).index;
        QStringList expected;
        int expectedIndex = -1;
        QSet<QString> seen;
        // The first copy of a text stays, and letter case counts: "Add" and "ADD" are two texts.
        // For a, a, b with the last row current, b moves up to row 1 and stays current; for a, b,
        // a the current third row goes and the index becomes -1.
        for (int i = 0; i < list1.size(); ++i) {
            if (seen.contains(list1.at(i)))
                continue;
            seen.insert(list1.at(i));
            if (i == current)
                expectedIndex = static_cast<int>(expected.size());
            expected << list1.at(i);
        }
        check(press.list1After() == expected, QStringLiteral("Kill Duplicates gave %1, expected %2")
                                                  .arg(show(press.list1After()), show(expected)));
        check(list("list1").ListIndex() == expectedIndex,
              QStringLiteral("Kill Duplicates left ListIndex %1, expected %2 (was %3)")
                  .arg(list("list1").ListIndex())
                  .arg(expectedIndex)
                  .arg(current));
        checkCountLabel();
    }
    void afterAdd(const Press& press) {
        checkAddedToList1(press.list1Before(), press.typed);
        checkCountLabel();
    }
    void afterSearch(const Press& press) { checkSearch(press.before); }
    void afterClearAllLists(const Press& press) {
        for (const ListState& state : press.after.lists)
            check(state.items.isEmpty(), QStringLiteral("Clear All Lists left items"));
        // Holds the button to the lists alone. The round trip takes this into account and
        // overwrites the text boxes itself.
        check(press.after.texts == press.before.texts,
              QStringLiteral("Clear All Lists changed a text"));
        m_anchorValid = false;
    }
    void afterScrollWidth(const Press&) {
        // Only asks that some width has been set; how wide it should be depends on font and items.
        check(list("List7").HorizontalExtent() > 0,
              QStringLiteral("no horizontal extent for List7"));
    }
    void afterClearBottomList(const Press& press) {
        check(press.after.lists.value(QStringLiteral("List6")).items.isEmpty(),
              QStringLiteral("clear bottom list left items"));
        // The two lists belong to one panel, so the comparison takes in the index of List5 as well
        // as its items.
        check(press.after.lists.value(QStringLiteral("List5")) ==
                  press.before.lists.value(QStringLiteral("List5")),
              QStringLiteral("clear bottom list changed List5"));
    }
    void afterSaveEverything(const Press& press) {
        // While the folder is in the way there can be no file; that the window stays unchanged is
        // demanded in both cases.
        check(m_folderInTheWay ||
                  QFileInfo(m_f.dir.filePath(QStringLiteral("frmmain.set"))).isFile(),
              QStringLiteral("no frmmain.set after a save"));
        check(press.after == press.before, QStringLiteral("the save changed the window"));
    }
    // The file may have been damaged by an earlier action, so what comes back is left to the
    // invariants. Only the remembered click is dropped.
    void afterLoadEverything(const Press&) { m_anchorValid = false; }
    void afterFillList9(const Press& press) {
        checkAppended(QStringLiteral("List9"), press.before, press.after,
                      {"test", "test2", "test3", "test4", "test5", "test6"});
    }
    void afterFillList10(const Press& press) {
        checkAppended(QStringLiteral("List10"), press.before, press.after,
                      {"WHATEVERHERE", "WHATEVERHERE", "WHATEVERHERE"});
    }

    // The fillers add what fits and keep what they added.
    void checkAppended(const QString& name, const WindowState& before, const WindowState& after,
                       const QStringList& added) {
        QStringList expected = before.lists.value(name).items;
        // Cuts the texts to the room that is left: with four places free the first four of six are
        // expected, and with a full list none.
        expected += added.mid(0, maxCount - expected.size());
        check(after.lists.value(name).items == expected,
              QStringLiteral("%1 holds %2, expected %3")
                  .arg(name, show(after.lists.value(name).items), show(expected)));
    }

    // Added in its sorted place, and Text1 emptied; a full list refuses it and Text1 keeps it.
    void checkAddedToList1(const QStringList& before, const QString& typed) {
        const QStringList now = list("list1").items();
        const QString text = m_f.window.textBox(QStringLiteral("Text1")).Text();
        // Tested with the size before the press. The typed text has to stay in the box, or the
        // user would lose it along with the refused add.
        if (before.size() >= maxCount) {
            check(now == before && text == typed, QStringLiteral("a full list1 took an item"));
            return;
        }
        QStringList expected = before;
        // The binary search needs the old items in order, which the invariants established after
        // the previous action. It gives the place behind all items that compare equal, so of equal
        // texts the newest stands last.
        const auto at = std::upper_bound(expected.begin(), expected.end(), typed, sortsBefore);
        expected.insert(at, typed);
        check(now == expected, QStringLiteral("adding \"%1\" gave %2, expected %3")
                                   .arg(typed, show(now), show(expected)));
        check(text.isEmpty(), QStringLiteral("Text1 holds \"%1\" after the add").arg(text));
    }

    void checkSearch(const WindowState& before) {
        const QStringList top = before.lists.value(QStringLiteral("List5")).items;
        QStringList expected = before.lists.value(QStringLiteral("List6")).items;
        const QString wanted = before.texts.value(QStringLiteral("Text5"));
        // Starts with what List6 holds and grows with each hit, so a text that List5 has twice is
        // added once. Searching for "add" in a List5 of "Add" and "ADD" gives an empty List6 only
        // "Add".
        FoldedSet held(expected);
        for (const QString& item : top) {
            if (!item.isEmpty() && containsIgnoringCase(item, wanted) && !held.contains(item) &&
                expected.size() < maxCount) {
                expected << item;
                held.add(item);
            }
        }
        const QStringList now = list("List6").items();
        check(now == expected, QStringLiteral("the search for \"%1\" gave %2, expected %3")
                                   .arg(wanted, show(now), show(expected)));
        // Finding an item copies it, so the list searched keeps everything.
        check(list("List5").items() == top, QStringLiteral("the search changed List5"));
    }

    // Characters go through the key events one by one, Enter included, as typed.
    void typeIntoTextBox() {
        const QString name = pickOf(m_texts);
        const QString text = randomText();
        // Enter in Text1 adds the text to list1, so it is pressed there three times as often as in
        // the other boxes.
        const bool enter = name == QLatin1String("Text1") ? chance(60) : chance(20);
        describe(QStringLiteral("type \"%1\"%2 into %3")
                     .arg(text.left(40), enter ? QStringLiteral(" and Enter") : QString(), name));
        QLineEdit& edit = m_f.edit(name);
        // In the other cases the new characters join what the box already holds, so the texts also
        // grow over several actions.
        if (chance(30))
            m_f.window.textBox(name).setText(QString());
        bool typedAny = false;
        for (const QChar c : text) {
            if (c.isSurrogate())
                continue; // typed characters are whole; pasting covers the others
            typedAny = true;
            const QString typed(c);
            // ASCII characters have a key of their own. For the others the event carries the
            // character as text with an unknown key, as they come from an input method.
            if (c.unicode() < 0x80)
                QTest::keyClick(&edit, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, typed, {});
        }
        if (typedAny && name == QLatin1String("Text1"))
            checkCountLabel();
        if (!enter)
            return;
        // Taken after the typing and just before Enter. The text is read back from the box because
        // it may include what stood there before and lacks the characters skipped above.
        const QStringList before = list("list1").items();
        const QString typed = m_f.window.textBox(name).Text();
        QTest::keyClick(&edit, Qt::Key_Return);
        if (name == QLatin1String("Text1")) {
            checkAddedToList1(before, typed);
            checkCountLabel();
        }
    }

    // Sets the text in one go and without key events, so halves of surrogate pairs stay together
    // and reach the box here. Text2 gets a path, since that is what its buttons read.
    void pasteIntoTextBox() {
        const QString name = pickOf(m_texts);
        const QString text = name == QLatin1String("Text2") ? randomPath() : randomText();
        describe(QStringLiteral("set %1 to \"%2\"").arg(name, text.left(40)));
        m_f.window.textBox(name).setText(text);
    }

    QPoint itemCentre(QtListBox& box, int row) {
        waitShown(box);
        ListView* widget = box.widget();
        // The rows have to be laid out before the view can scroll to one, and the rectangle is
        // taken after the scroll, because it is in coordinates of the viewport as it then stands.
        widget->doItemsLayout();
        widget->scrollTo(widget->model()->index(row, 0));
        return widget->visualRect(widget->model()->index(row, 0)).center();
    }

    // Any list, list1 more often: its panel has the most routines that remove items.
    QString pickList() { return chance(30) ? QStringLiteral("list1") : pickOf(m_lists); }

    // Gives an empty name when no list has an item; the caller has to test for that before it asks
    // for a list.
    QString pickListWithItems() {
        if (chance(30) && list("list1").ListCount() > 0)
            return QStringLiteral("list1");
        QStringList candidates;
        for (const QString& name : std::as_const(m_lists)) {
            if (list(name).ListCount() > 0)
                candidates << name;
        }
        return candidates.isEmpty() ? QString() : pickOf(candidates);
    }

    int pickRow(QtListBox& box) {
        // The list must hold at least one item, or the last row would come out as -1. With 8 items
        // the first and the last row are each drawn in 5 of 16 cases, a quarter directly and the
        // rest through the even draw.
        const int count = box.ListCount();
        // Near the ends more often: the first and last items are where indices go wrong.
        switch (below(4)) {
        case 0:
            return 0;
        case 1:
            return count - 1;
        default:
            return below(count);
        }
    }

    static QString modifiersText(Qt::KeyboardModifiers modifiers) {
        QStringList names;
        if (modifiers & Qt::ShiftModifier)
            names << QStringLiteral("Shift");
        if (modifiers & Qt::ControlModifier)
            names << QStringLiteral("Ctrl");
        if (modifiers & Qt::AltModifier)
            names << QStringLiteral("Alt");
        // Ends in a blank when a key is held, so that it can stand right before the verb, as in
        // "Shift+Ctrl click"; without a key nothing is left over.
        return names.isEmpty() ? QString() : names.join(u'+') + u' ';
    }

    Qt::KeyboardModifiers randomModifiers() {
        // Three of the six values fall to the default, so half the actions hold no key.
        switch (below(6)) {
        case 0:
            return Qt::ShiftModifier;
        case 1:
            return Qt::ControlModifier;
        case 2:
            return Qt::ShiftModifier | Qt::ControlModifier;
        default:
            return {};
        }
    }

    void clickItem() {
        const QString name = pickListWithItems();
        if (name.isEmpty())
            return;
        QtListBox& box = list(name);
        const int row = pickRow(box);
        const Qt::KeyboardModifiers modifiers = randomModifiers();
        describe(QStringLiteral("%1click %2 row %3 of %4")
                     .arg(modifiersText(modifiers), name)
                     .arg(row)
                     .arg(box.ListCount()));
        // Read before the click, for a Ctrl click is judged by what it changes.
        const QList<int> before = modelSelection(box);
        const QPoint at = itemCentre(box, row);
        QTest::mouseClick(box.widget()->viewport(), Qt::LeftButton, modifiers, at);
        // Holds with every modifier: even a Ctrl click that takes a row out of the selection makes
        // that row current.
        check(box.ListIndex() == row, QStringLiteral("%1: clicked row %2, ListIndex %3")
                                          .arg(name)
                                          .arg(row)
                                          .arg(box.ListIndex()));
        const QList<int> selected = modelSelection(box);
        if (box.MultiSelect() == ListBox::MultiSelectMode::None) {
            check(same(selected, {row}), QStringLiteral("%1: clicked row %2, selected %3")
                                             .arg(name)
                                             .arg(row)
                                             .arg(rowsText(selected)));
            return;
        }
        if (!modifiers) {
            check(same(selected, {row}), QStringLiteral("%1: plain click on %2 selected %3")
                                             .arg(name)
                                             .arg(row)
                                             .arg(rowsText(selected)));
            // A plain click is where a later Shift click starts from. Actions that may move or
            // replace the items take the mark away again.
            m_anchor = row;
            m_anchorValid = true;
        } else if (modifiers == Qt::ControlModifier) {
            QList<int> expected = before;
            // A Ctrl click toggles its row alone. From rows 0 and 4, a click on 2 gives 0, 2, 4
            // and a click on 4 gives 0. The row is inserted in its place because the selection
            // read back is in ascending order.
            if (expected.contains(row))
                expected.removeAll(row);
            else
                expected.insert(std::lower_bound(expected.begin(), expected.end(), row), row);
            check(same(selected, expected),
                  QStringLiteral("%1: Ctrl click on %2 selected %3, expected %4")
                      .arg(name)
                      .arg(row)
                      .arg(rowsText(selected), rowsText(expected)));
        } else if (modifiers == Qt::ShiftModifier && m_anchorValid && m_anchor < box.ListCount()) {
            // The range takes in both ends and works upwards too: after a plain click on 5, a
            // Shift click on 2 selects rows 2 to 5. Shift together with Ctrl is not modelled here
            // and is left to the invariants.
            QList<int> expected;
            for (int r = std::min(m_anchor, row); r <= std::max(m_anchor, row); ++r)
                expected << r;
            check(same(selected, expected),
                  QStringLiteral("%1: Shift click on %2 after a click on %3 selected %4")
                      .arg(name)
                      .arg(row)
                      .arg(m_anchor)
                      .arg(rowsText(selected)));
        }
    }

    // Below the last item, or in an empty list.
    void clickBesideItems() {
        const QString name = pickOf(m_lists);
        const Qt::MouseButton button = chance(80) ? Qt::LeftButton : Qt::RightButton;
        const Qt::KeyboardModifiers modifiers = randomModifiers();
        describe(
            QStringLiteral("%1%2 click at the foot of %3")
                .arg(modifiersText(modifiers),
                     button == Qt::LeftButton ? QStringLiteral("left") : QStringLiteral("right"),
                     name));
        QtListBox& box = list(name);
        waitShown(box);
        QWidget* viewport = box.widget()->viewport();
        // Two pixels above the lower edge, so a short list is hit below its items. In a list that
        // fills its view the point may lie on a row; nothing beyond the invariants is checked, so
        // both are fine.
        const QPoint at(viewport->width() / 2, viewport->height() - 2);
        QTest::mouseClick(viewport, button, modifiers, at);
    }

    void keyInList() {
        static const QList<Qt::Key> keys{Qt::Key_Up,     Qt::Key_Down,   Qt::Key_Home,
                                         Qt::Key_End,    Qt::Key_PageUp, Qt::Key_PageDown,
                                         Qt::Key_Space,  Qt::Key_Delete, Qt::Key_A,
                                         Qt::Key_Return, Qt::Key_Left,   Qt::Key_Right};
        const QString name = pickOf(m_lists);
        const Qt::Key key = pickOf(keys);
        const Qt::KeyboardModifiers modifiers = randomModifiers();
        describe(QStringLiteral("key %1%2 in %3")
                     .arg(modifiersText(modifiers), QKeySequence(key).toString(), name));
        // Delete in List6 removes items and yields while doing so, which is the moment for other
        // actions to cut in. What remains afterwards is not predicted here; deleteKeyOnList6 does
        // that.
        if (name == QLatin1String("List6") && key == Qt::Key_Delete)
            scriptYields();
        QTest::keyClick(list(name).widget(), key, modifiers);
    }

    // Undoes a few steps and mostly redoes them, which must give back every list's items (a
    // step puts back the current item it left, not one chosen since); left undone, the next
    // actions start from the earlier state.
    void undoAndRedo() {
        WindowHistory& history = m_f.window.history();
        const int steps = 1 + below(3);
        const bool redo = chance(70);
        describe(QStringLiteral("undo %1 steps%2").arg(steps).arg(redo ? " and redo them" : ""));
        const WindowState before = captureState(m_f.window);
        int undone = 0;
        // Stops early when the history has nothing left to undo. Only the steps that were really
        // undone are redone.
        while (undone < steps && history.undo())
            ++undone;
        // Undoing may change the items under the remembered click, whether or not the steps are
        // redone.
        m_anchorValid = false;
        if (!redo)
            return;
        for (int k = 0; k < undone; ++k)
            check(history.redo(), QStringLiteral("an undone step could not be redone"));
        const WindowState after = captureState(m_f.window);
        for (auto it = before.lists.cbegin(); it != before.lists.cend(); ++it) {
            // Compares the items and leaves out the index, which a redo need not bring back.
            const ListState& now = after.lists.value(it.key());
            check(now.items == it.value().items,
                  QStringLiteral("undo and redo gave back %1 as %2, not %3")
                      .arg(it.key(), show(now.items), show(it.value().items)));
        }
        check(after.texts == before.texts, QStringLiteral("undo and redo changed a text box"));
    }

    // While List6 removes its selected items it yields; meanwhile the user may act on it.
    void scriptYields() {
        if (!chance(30))
            return;
        const int n = 1 + below(4);
        // Each entry is used up by one yield, in order, so the position of an entry decides how
        // far the removal has come when it runs.
        for (int k = 0; k < n; ++k) {
            switch (below(5)) {
            case 0:
                m_f.yield.script << [this] {
                    m_f.press(QStringLiteral("Command19"));
                };
                break;
            case 1:
                // The text is drawn now and kept in the lambda. Drawn inside it, the sequence of
                // random numbers would depend on whether the yield is ever reached.
                m_f.yield.script << [this, text = randomText()] {
                    try {
                        list("List6").AddItem(text);
                    } catch (const Failure&) {
                    }
                };
                break;
            case 2:
                // How many items there will be is known only when the entry runs, so a large
                // number is drawn now and brought into range then, after the test for an empty
                // list.
                m_f.yield.script << [this, pick = below(1000)] {
                    QtListBox& box = list("List6");
                    if (box.ListCount() > 0)
                        box.setListIndex(static_cast<ListBox::Index>(pick % box.ListCount()));
                };
                break;
            case 3:
                m_f.yield.script << [this] {
                    m_f.press(QStringLiteral("Command8"));
                };
                break;
            default:
                // A yield at which nothing happens, so that a later entry meets the removal
                // further along.
                m_f.yield.script << nullptr;
                break;
            }
        }
    }

    // List6 less its selected item, unless something ran during the removal's yields.
    void checkRemoval(const QStringList& before, int selected) {
        // With other actions cutting in, the outcome depends on where they struck; then the
        // invariants have to do.
        if (m_yieldsScripted != 0)
            return;
        QStringList expected = before;
        // No row selected means nothing to remove, and the list must be as before.
        if (selected >= 0)
            expected.removeAt(selected);
        const QStringList now = list("List6").items();
        check(now == expected, QStringLiteral("List6 holds %1 after the removal, expected %2")
                                   .arg(show(now), show(expected)));
    }

    void doubleClickList6() {
        QtListBox& box = list("List6");
        if (box.ListCount() == 0)
            return;
        const int row = pickRow(box);
        describe(QStringLiteral("double-click List6 row %1 of %2").arg(row).arg(box.ListCount()));
        scriptYields();
        // Counted before the clicks, since the entries are used up while the removal runs. Zero
        // tells checkRemoval that it may compare exactly.
        m_yieldsScripted = static_cast<int>(m_f.yield.script.size());
        const QStringList before = box.items();
        const QPoint at = itemCentre(box, row);
        // A real double click: press and release, then the second press that Qt reports as
        // the double click, and its release.
        QWidget* viewport = box.widget()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        checkRemoval(before, row);
        m_yieldsScripted = 0;
    }

    void deleteKeyOnList6() {
        QtListBox& box = list("List6");
        // Delete has to work with Shift or Alt held as well, and the same removal is expected in
        // each case.
        const Qt::KeyboardModifiers modifiers =
            chance(70) ? Qt::KeyboardModifiers{}
                       : (chance(50) ? Qt::ShiftModifier : Qt::AltModifier);
        describe(QStringLiteral("%1Delete on List6 with ListIndex %2 of %3")
                     .arg(modifiersText(modifiers))
                     .arg(box.ListIndex())
                     .arg(box.ListCount()));
        scriptYields();
        m_yieldsScripted = static_cast<int>(m_f.yield.script.size());
        const QStringList before = box.items();
        // The key acts on the current item, so its row is read before the key is sent; afterwards
        // it may be gone.
        const int selected = box.ListIndex();
        QTest::keyClick(box.widget(), Qt::Key_Delete, modifiers);
        checkRemoval(before, selected);
        m_yieldsScripted = 0;
    }

    // A payload as List5's drag start makes it: selected indices joined by "|".
    QString validPayload() {
        const int count = list("List5").ListCount();
        QStringList pieces;
        for (int i = 0; i < count && pieces.size() < 6; ++i) {
            // Up to six rows in ascending order, such as "0|3". In a list of more than 20 items a
            // row is taken in 2 of 100 cases, which spreads the six over the list instead of
            // taking them from its top. The result may be empty.
            if (chance(count > 20 ? 2 : 40))
                pieces << QString::number(i);
        }
        return pieces.join(u'|');
    }
    QString invalidPayload() {
        static const QStringList junk{"",     "|",      "||",     "-1",    "+1",    " 1",  "1 ",
                                      "1.0",  "abc",    "99999",  "70000", "32768", "0x1", "1|x|2",
                                      "0||2", "\u0663", "\uff11", "|0",    "0|",    "007", "1e1"};
        // Half the payloads are a bad text alone; the others append a random one, so that bad and
        // usable pieces meet in one drop.
        return chance(50) ? pickOf(junk) : pickOf(junk) + u'|' + randomText();
    }

    // What a drop of a payload of List5 indices gives: each named item appended unless List6
    // holds it already (ignoring case); an empty item is appended every time.
    QStringList afterValidDrop(const QString& payload) {
        const QStringList top = list("List5").items();
        QStringList bottom = list("List6").items();
        // Splitting an empty text gives one empty piece, which would count as row 0. The early
        // return keeps an empty drop empty.
        if (payload.isEmpty())
            return bottom;
        FoldedSet held(bottom);
        for (const QString& piece : payload.split(u'|')) {
            // Relies on the payload holding only rows of List5, as validPayload and the drag make
            // it; others go to checkForeignDrop.
            const QString& item = top.at(piece.toInt());
            // Adding each item to the set as it is appended also covers a payload whose rows hold
            // the same text in different letter case: the second is left out.
            if (!held.contains(item) && bottom.size() < maxCount) {
                bottom << item;
                held.add(item);
            }
        }
        return bottom;
    }

    // Whatever a foreign payload holds, List5 stays and List6 only gains List5's items.
    void checkForeignDrop(const QStringList& top, const QStringList& bottom) {
        const QStringList now = list("List6").items();
        // Asks only for what holds with any payload: the old items stay in front, and each new one
        // comes from List5. Which pieces of a bad payload count is left open.
        check(list("List5").items() == top, QStringLiteral("a drop changed List5"));
        check(now.mid(0, bottom.size()) == bottom, QStringLiteral("a drop changed List6's items"));
        for (const QString& item : now.mid(bottom.size()))
            check(top.contains(item), QStringLiteral("a drop added \"%1\"").arg(item));
    }

    void dropPayload(const QString& payload, bool valid, bool throughEvent) {
        // Both lists are read and the result is worked out before the drop, as afterwards List6 no
        // longer shows what it held.
        const QStringList top = list("List5").items();
        const QStringList bottom = list("List6").items();
        const QStringList expected = valid ? afterValidDrop(payload) : QStringList{};
        QMimeData data;
        // One event in ten carries the payload as plain bytes in another format. There is no text
        // in it, so the drop has to leave List6 alone.
        if (!throughEvent || chance(90))
            data.setText(payload);
        else
            data.setData(QStringLiteral("application/octet-stream"), payload.toUtf8());
        if (throughEvent) {
            QtListBox& box = list("List6");
            waitShown(box);
            QWidget* viewport = box.widget()->viewport();
            const QPoint at(viewport->width() / 2, viewport->height() / 2);
            // Enter, move and drop follow each other as in a real drag, and go straight to the
            // viewport, so no drag loop waits for a mouse that nobody moves.
            QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(viewport, &enter);
            QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(viewport, &move);
            QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(viewport, &drop);
            if (!data.hasText()) {
                check(list("List6").items() == bottom,
                      QStringLiteral("a drop without text changed List6"));
                return;
            }
        } else {
            m_f.window.listToListPanel().List6_OLEDragDrop(&data);
        }
        // A payload that names rows is compared item by item; any other is held only to the weaker
        // rules.
        if (valid) {
            const QStringList now = list("List6").items();
            check(now == expected, QStringLiteral("the drop of \"%1\" gave %2, expected %3")
                                       .arg(payload, show(now), show(expected)));
            check(list("List5").items() == top, QStringLiteral("a drop changed List5"));
        } else {
            checkForeignDrop(top, bottom);
        }
    }

    void dropThroughHandler() {
        const bool valid = chance(60);
        const QString payload = valid ? validPayload() : invalidPayload();
        describe(QStringLiteral("drop \"%1\" on List6's handler").arg(payload.left(40)));
        dropPayload(payload, valid, false);
    }

    void dropEventOnList6() {
        const bool valid = chance(60);
        const QString payload = valid ? validPayload() : invalidPayload();
        describe(QStringLiteral("drop event \"%1\" on List6").arg(payload.left(40)));
        dropPayload(payload, valid, true);
    }

    // The road a user takes: select in List5, drag, drop on List6.
    void dragFromList5() {
        QtListBox& top = list("List5");
        describe(QStringLiteral("drag List5's selection %1 to List6")
                     .arg(rowsText(modelSelection(top))));
        // The caller has to delete the data, hence the owning pointer.
        const std::unique_ptr<QMimeData> dragged(
            m_f.window.listWidget(QStringLiteral("List5")).dragData());
        QStringList pieces;
        for (const int row : modelSelection(top))
            pieces << QString::number(row);
        const QString payload = QString::fromUtf8(dragged->data(ListItemModel::DragTextFormat));
        // With rows 0 and 2 selected the text has to be "0|2", and with nothing selected it has to
        // be empty. What the drag really carried is then dropped and judged as a valid payload.
        check(payload == pieces.join(u'|'),
              QStringLiteral("List5's drag carries \"%1\"").arg(payload.left(60)));
        dropPayload(payload, true, chance(50));
    }

    // The list-file and paired-list routines on the window's lists, through paths in the
    // temporary folder (the panels' handlers call these same routines).
    void listFileRoutine() {
        const QString path = chance(15) ? QString() : randomPath();
        const int which = below(6);
        // In the order of the cases below; the number drawn picks both the name for the log and
        // the routine.
        static const char* const names[] = {"SaveList",         "LoadList",     "SaveListToPath",
                                            "LoadListFromPath", "SaveTwoLists", "LoadTwoLists"};
        describe(QStringLiteral("%1 \"%2\"").arg(QLatin1String(names[which]), path));
        QtListBox& list2 = list("List2");
        switch (which) {
        case 0:
            ListTools::SaveList(path, list2);
            break;
        case 1:
            ListTools::LoadList(path, list2, m_f.yield);
            break;
        case 2:
            ListTools::SaveListToPath(path, list2);
            break;
        case 3:
            if (chance(30)) {
                // The user empties List2 while the load yields; the load goes on after it.
                for (int k = below(5); k > 0; --k)
                    m_f.yield.script << nullptr;
                m_f.yield.script << [this] {
                    list("List2").Clear();
                };
            }
            ListTools::LoadListFromPath(path, list2, m_f.yield);
            break;
        case 4:
            ListTools::SaveTwoLists(list("List3"), list("List4"), path);
            break;
        default:
            // The paired load is called only for a path that exists; for any other this case does
            // nothing.
            if (ListTools::FileExists(path))
                ListTools::LoadTwoLists(list("List3"), list("List4"), path);
            break;
        }
        // A short load may end before its script does. What is left would otherwise run at the
        // next yield, outside the load it was written for.
        m_f.yield.script.clear();
    }

    // The form-state file edited by hand or cut short, then loaded: whatever the answers, the
    // load ends and every list stays sound.
    void corruptFormState() {
        const QString path = m_f.dir.filePath(QStringLiteral("frmmain.set"));
        // With a folder in the file's place there is nothing to edit, and writing would fail.
        if (m_folderInTheWay)
            return;
        QFile in(path);
        QStringList lines;
        if (in.open(QIODevice::ReadOnly))
            lines = QString::fromUtf8(in.readAll()).split(QStringLiteral("\r\n"));
        in.close();
        // No file yet, or one without a line break: a small record of an empty list serves as the
        // starting point, so that there is something to damage.
        if (lines.size() < 2)
            lines = {"ListBox", "List8", "", "StartList", "0", "EndList", "0", "|<->|"};
        static const QStringList markers{"|<->|",   "EndList",  "EndText", "StartList", "ListBox",
                                         "TextBox", "CheckBox", "List8",   "Command1",  "Text1",
                                         "99999",   "-2",       "1.5",     "abc",       "",
                                         "32767",   "0"};
        QString edits;
        for (int k = 1 + below(4); k > 0; --k) {
            // Drawn anew for each edit, since the one before may have changed the number of lines.
            const int at = below(static_cast<int>(lines.size()));
            switch (below(5)) {
            case 0:
                lines.removeAt(at);
                edits += QStringLiteral(" drop %1").arg(at);
                break;
            case 1:
                // Keeps the lines before the drawn one, as in a file cut short. A cut at 0 leaves
                // nothing, and the loop ends because there is no line left to edit.
                lines = lines.mid(0, at);
                edits += QStringLiteral(" cut at %1").arg(at);
                break;
            case 2:
                lines[at] = pickOf(markers);
                edits += QStringLiteral(" line %1 = \"%2\"").arg(at).arg(lines[at]);
                break;
            case 3:
                lines.insert(at, pickOf(markers));
                edits += QStringLiteral(" insert \"%1\" at %2").arg(lines[at]).arg(at);
                break;
            default:
                lines.insert(at, randomText());
                edits += QStringLiteral(" insert text at %1").arg(at);
                break;
            }
            if (lines.isEmpty())
                break;
        }
        describe(QStringLiteral("load a form-state file edited by hand:%1").arg(edits));
        QFile out(path);
        check(out.open(QIODevice::WriteOnly | QIODevice::Truncate),
              QStringLiteral("cannot write %1").arg(path));
        // One file in five has its lines ended by a lone carriage return, which puts the reader's
        // handling of line ends to the test.
        const QString ending = chance(80) ? QStringLiteral("\r\n") : QStringLiteral("\r");
        out.write(lines.join(ending).toUtf8());
        out.close();
        // The questions of this load get the random answers of the step. Nothing is predicted; the
        // step's checks of messages and invariants decide.
        m_f.press(QStringLiteral("Command21"));
        m_anchorValid = false;
    }

    // A folder named like the form-state file: saving reports it, loading ignores it.
    void toggleFolderInTheWay() {
        const QString path = m_f.dir.filePath(QStringLiteral("frmmain.set"));
        if (m_folderInTheWay) {
            describe(QStringLiteral("take the folder frmmain.set away"));
            removeFolderInTheWay();
            return;
        }
        describe(QStringLiteral("put a folder frmmain.set in the way"));
        // The path can be a file or a folder, not both, so the saved file has to go before the
        // folder can be made.
        QFile::remove(path);
        check(QDir().mkpath(path), QStringLiteral("cannot make the folder %1").arg(path));
        // Set once the folder is there. The checks read it to tell an expected save error from a
        // real one.
        m_folderInTheWay = true;
    }
    void removeFolderInTheWay() {
        if (!m_folderInTheWay)
            return;
        QDir(m_f.dir.filePath(QStringLiteral("frmmain.set"))).removeRecursively();
        // Changed together with the folder, so that the flag tells what is on the disk.
        m_folderInTheWay = false;
    }

    void addFewItems() {
        const QString name = pickList();
        const int n = 1 + below(12);
        describe(QStringLiteral("AddItem %1 texts to %2").arg(n).arg(name));
        QtListBox& box = list(name);
        for (int k = 0; k < n; ++k) {
            // Often a copy of an item already there, now and then in other letters, so that
            // duplicate removal and the case-blind membership test have work to do.
            QString text = randomText();
            // Half the additions to a list with items repeat one of them, and 30 in 100 of those
            // in capitals.
            if (box.ListCount() > 0 && chance(50)) {
                text = box.List(static_cast<ListBox::Index>(below(box.ListCount())));
                if (chance(30))
                    text = text.toUpper();
            }
            addChecked(box, text);
        }
        // In a sorted place or not, new rows may shift the row that was clicked, so the next Shift
        // click is not compared.
        if (name == QLatin1String("List5"))
            m_anchorValid = false;
    }

    // AddItem up to the limit, and once past it: the add beyond it fails and changes nothing.
    void fillTowardsTheLimit() {
        const QString name = pickOf(m_lists);
        QtListBox& box = list(name);
        const int room = maxCount - box.ListCount();
        // Half the time one more than fits, so the last add must be refused. Otherwise any number
        // from none to exactly full.
        const int n = chance(50) ? room + 1 : below(room + 1);
        describe(QStringLiteral("AddItem %1 items to %2 (%3 there)")
                     .arg(n)
                     .arg(name)
                     .arg(box.ListCount()));
        // Numbered texts fill the list quickly; a random one at 0, 1999, 3998 and so on mixes in
        // special cases.
        for (int k = 0; k < n; ++k)
            addChecked(box, k % 1999 == 0 ? randomText() : QStringLiteral("item %1").arg(k));
        // Counts the fills that ended with a full list, so a list that was full already is counted
        // again.
        if (box.ListCount() == maxCount)
            ++m_fullLists;
        if (name == QLatin1String("List5"))
            m_anchorValid = false;
    }

    void addChecked(QtListBox& box, const QString& text) {
        const int count = box.ListCount();
        try {
            box.AddItem(text);
        } catch (const Failure& failure) {
            // The one failure allowed is the refusal of a full list, with its own error number;
            // any other ends the run.
            check(count == maxCount && failure.number() == Failure::ListFull,
                  QStringLiteral("AddItem failed with %1 items: %2")
                      .arg(count)
                      .arg(failure.description()));
            check(box.ListCount() == count, QStringLiteral("a refused AddItem changed the count"));
            return;
        }
        // Reached when the add went through, which must not happen at the limit.
        check(count < maxCount, QStringLiteral("%1 took an item past the limit").arg(box.Name()));
    }

    // Not owned: the fixture has to outlive this object.
    WindowFixture& m_f;
    qulonglong m_seed;
    // The only source of chance. Its numbers are brought into range by a plain remainder, since
    // the standard's distributions may give different results from one library to another.
    std::mt19937_64 m_rng;
    QString m_files;
    QStringList m_lists;
    QStringList m_texts;
    struct Action {
        // Relative to the sum of all weights, which m_totalWeight holds.
        int weight;
        void (Soak::*run)();
    };
    std::vector<Action> m_actions;
    int m_totalWeight = 0;
    bool m_pairMirror = false;
    qulonglong m_action = 0;
    // Empty until the action has described itself.
    QString m_what;
    std::deque<QString> m_log;
    bool m_folderInTheWay = false;
    // The row of the last plain click on a list with multiple selection; it counts only while
    // m_anchorValid is set.
    int m_anchor = -1;
    bool m_anchorValid = false;
    // Other than zero only while a removal in List6 is being checked.
    int m_yieldsScripted = 0;
    int m_roundTrips = 0;
    int m_unpredictable = 0;
    int m_fullLists = 0;
    bool m_keepFiles = false;
    // For each list, the items whose rows were last found right in the widget.
    QHash<QString, QStringList> m_comparedItems;
    Clock::duration m_slowest{};
    QString m_slowestAction;

public:
    long long slowestMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(m_slowest).count();
    }
    const QString& slowestAction() const { return m_slowestAction; }
};

class tst_Soak : public QObject {
    Q_OBJECT
public:
    // Qt Test ends a test function after five minutes unless told otherwise; a soak runs as
    // long as asked, and its own watchdog catches a step that hangs.
    static void initMain() {
        // For the default of 60 seconds this gives (60 + 600) * 1000 = 660000 milliseconds.
        const qulonglong needed = (soakSeconds() + margin) * 1000;
        bool set = false;
        const int given = qEnvironmentVariableIntValue("QTEST_FUNCTION_TIMEOUT", &set);
        // A longer time-out set from outside is respected. The sign is tested before the
        // conversion, for a negative number would turn into a huge one and pass as long enough.
        if (!set || given <= 0 || qulonglong(given) < needed)
            qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(needed));
    }

private slots:
    // The soak presses every button of the window's table, and checks after each one it knows.
    void theSoakPressesEveryButtonOfTheTable() {
        QCOMPARE(Soak::unknownButtons(), QStringList{});
        QStringList pressed;
        for (const auto& button : Soak::buttons())
            pressed << button.name;
        QStringList table;
        for (const ControlDesign& design : WindowDesign::controls()) {
            if (design.kind == ControlDesign::Kind::CommandButton)
                table << design.name;
        }
        // Compares the order as well, so a button that is missing, listed twice or moved shows up.
        QCOMPARE(pressed, table);
    }

    void randomActions() {
        const qulonglong seed = envNumber("QUORVANE_SOAK_SEED", 20240601);
        const qulonglong seconds = soakSeconds();
        // Without the variable the largest number stands for no limit, and time alone ends the
        // run.
        const qulonglong maxActions =
            envNumber("QUORVANE_SOAK_ACTIONS", std::numeric_limits<qulonglong>::max());
        qInfo("soak: seed %llu, at most %llu s%s (replay with QUORVANE_SOAK_SEED=%llu)", seed,
              seconds,
              maxActions == std::numeric_limits<qulonglong>::max()
                  ? ""
                  : qPrintable(QStringLiteral(" and %1 actions").arg(maxActions)),
              seed);
        // Made before the window, so that a hang while the window is set up is caught as well.
        const SoakWatchdog watchdog(std::chrono::seconds(120));
        SoakWatchdog::at(0,
                         qPrintable(QStringLiteral("seed %1, before the first action").arg(seed)));

        // Every file of the run is written in the fixture's temporary folder, removed at the
        // end unless a failed round trip left its file there to look at.
        WindowFixture f;
        QVERIFY(f.dir.isValid());
        SoakWatchdog::runFolder(QFile::encodeName(f.dir.path()).constData());
        QVERIFY(f.show());
        Soak soak(f, seed);
        // Stands after the soak, whose constructor makes the folder, and after the fixture.
        // Objects die in reverse order, so the old working folder is back before the temporary one
        // is removed.
        const WorkingFolder cwd(f.dir.filePath(QStringLiteral("files")));
        const auto start = Clock::now();
        Soak::Summary summary;
        QString failed;
        try {
            summary = soak.run(maxActions, start + std::chrono::seconds(seconds));
        } catch (const SoakFailure& failure) {
            // The failure is only written down here; where() has to be asked while the soak still
            // knows its action and log.
            failed = failure.what + QStringLiteral("\n  at ") + soak.where();
        } catch (const std::exception& exception) {
            failed =
                QStringLiteral("exception: %1\n  at ").arg(QString::fromUtf8(exception.what())) +
                soak.where();
        }
        if (!failed.isEmpty()) {
            // Decided before QFAIL, which returns from the function and so lets the fixture remove
            // its folder.
            f.dir.setAutoRemove(!soak.keepsFiles());
            QFAIL(qPrintable(failed));
        }
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        qInfo("soak: seed %llu, %llu actions in %lld ms, %d round trips (%d not compared), %d "
              "lists filled to the limit, pair mirror %s",
              seed, summary.actions, static_cast<long long>(elapsed), summary.roundTrips,
              summary.unpredictableRoundTrips, summary.fullLists,
              summary.pairMirror ? "on" : "off");
        qInfo("soak: the slowest action took %lld ms (%s)", soak.slowestMs(),
              qPrintable(soak.slowestAction()));
        // A run that was stopped from outside fails even if every check passed, as it did not do
        // what was asked.
        QVERIFY2(!SoakWatchdog::stopAsked(), "stopped early by a signal");
        QVERIFY(summary.actions > 0);
        // Guards against a run that ended without saving and loading even once.
        QVERIFY(summary.roundTrips > 0);
    }
};

} // namespace quorvane::test

QTEST_MAIN(quorvane::test::tst_Soak)
#include "tst_soak.moc"
