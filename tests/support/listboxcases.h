/*
 * Holds the rules of the list model as test cases that know ListBox only through its interface. A
 * derived class supplies make, and each case builds a MemoryForm, gets its lists through make or
 * filled, edits them, and compares items, current item, selection flags and clicks with what the
 * rules give. Many cases then call verifyShown, where an implementation checks what it displays.
 * Batch calls are checked against the same edits made one by one, and searches are run with and
 * without the search index, since neither may change a result.
 */
#pragma once

// The list model's rules and the list routines as tables, run against every implementation
// of ListBox: a test executable derives from ListBoxCases and says how to make a list.

#include "failure.h"
#include "lettercase.h"
#include "listadds.h"
#include "listbox.h"
#include "listhelpers.h"
#include "listtools.h"
#include "memoryform.h"
#include "startcontents.h"

#include <algorithm>
#include <memory>
#include <QObject>
#include <QTest>
#include <vector>

namespace quorvane::test {

using namespace Qt::StringLiterals;

// Abstract, so it cannot run by itself. QTest finds private slots through the meta-object,
// inherited ones included, so a derived class gets all the cases by implementing make. A case
// added here therefore runs for each implementation.
class ListBoxCases : public QObject {
    Q_OBJECT
protected:
    // A list of the given settings whose Parent() is form.
    virtual ListBox& make(MemoryForm& form, const QString& name, ListBox::Settings settings) = 0;
    // Checks whatever the implementation shows besides the model (called after each case).
    virtual void verifyShown(ListBox&) {}

    // The first setting is sorting, the second the selection mode. With mode None a single row is
    // selected at a time, the current one.
    static ListBox::Settings sorted() { return {true, ListBox::MultiSelectMode::None, 0, 0}; }
    // Unsorted, with several rows selectable at once; used where flags on more than one row must
    // be followed.
    static ListBox::Settings extended() {
        return {false, ListBox::MultiSelectMode::Extended, 1, 0};
    }
    // Adds the items one by one, so a sorted list may end in an order other than that of items.
    // The list is named "List1" whatever else is in the form; cases that need a second name call
    // make themselves.
    ListBox& filled(MemoryForm& form, const QStringList& items, ListBox::Settings s = {}) {
        ListBox& list = make(form, QStringLiteral("List1"), s);
        for (const QString& item : items)
            list.AddItem(item);
        return list;
    }

private slots:
    void addItemOrder_data() {
        QTest::addColumn<bool>("isSorted");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("expected");
        // By character code "Clear" would come first, as capitals precede small letters; ignoring
        // case it falls between "add" and "test".
        QTest::newRow("sorted ignores case")
            << true << QStringList{"test", "add", "Clear"} << QStringList{"add", "Clear", "test"};
        QTest::newRow("unsorted appends")
            << false << QStringList{"test", "add", "Clear"} << QStringList{"test", "add", "Clear"};
        QTest::newRow("empty text first")
            << true << QStringList{"b", "", "a"} << QStringList{"", "a", "b"};
        // Not the same forwards and backwards, so that equal texts put first would show.
        QTest::newRow("equal texts keep add order")
            << true << QStringList{"b", "B", "a", "b", "B"} << QStringList{"a", "b", "B", "b", "B"};
        // Case folding, not lower case: micro sign and capital mu fold to small mu, final
        // sigma to sigma, long s to s, where lower case leaves the first of each as it is.
        QTest::newRow("case folding, not lower case")
            << true << QStringList{u"\u017Fa"_s, u"sb"_s,      u"\u00B5b"_s,
                                   u"\u039Ca"_s, u"\u03C2b"_s, u"\u03C3a"_s}
            << QStringList{u"\u017Fa"_s, u"sb"_s,      u"\u039Ca"_s,
                           u"\u00B5b"_s, u"\u03C3a"_s, u"\u03C2b"_s};
        // Folding to lower case puts these marks before the letters, digits before both.
        QTest::newRow("punctuation against letters")
            << true << QStringList{"b", "_", "[", "`", "A", "1", "~"}
            << QStringList{"1", "[", "_", "`", "A", "b", "~"};
        QTest::newRow("duplicates stay") << true << QStringList{"x", "x"} << QStringList{"x", "x"};
        // The start contents of the sorted list plus its default text: digits come before letters.
        QTest::newRow("startup numbers") << true << QStringList{"01", "02", "10", "add to list"}
                                         << QStringList{"01", "02", "10", "add to list"};
    }
    void addItemOrder() {
        QFETCH(bool, isSorted);
        QFETCH(QStringList, added);
        QFETCH(QStringList, expected);
        MemoryForm form("f");
        const ListBox::Settings settings = isSorted ? sorted() : ListBox::Settings{};
        ListBox& list = filled(form, added, settings);
        QCOMPARE(itemsOf(list), expected);
        QCOMPARE(list.ListCount(), expected.size());
        verifyShown(list);

        // The same adds in one step, after the first, which is the current item, and again
        // onto the whole list: each goes where its own add would put it.
        ListBox& together = make(form, QStringLiteral("List2"), settings);
        together.AddItem(added.first());
        // Makes the first text current, so that the batch has a current item to move.
        together.setListIndex(0);
        ListBox& again = make(form, QStringLiteral("List3"), settings);
        for (const QString& item : added)
            again.AddItem(item);
        const QList<ItemText> texts(added.begin() + 1, added.end());
        // The batch is a half-open range of pointers. With a one-text row it would be empty, which
        // must be harmless; an empty row is not possible, as first() needs a text.
        together.addItemTexts(texts.constData(), texts.constData() + texts.size());
        QCOMPARE(itemsOf(together), expected);
        // Rows sorted in before the first text move it down. For "test", "add", "Clear" it goes
        // from row 0 to row 2 and is still the current item.
        QCOMPARE(together.Text(), added.first());
        const QList<ItemText> all(added.begin(), added.end());
        again.addItemTexts(all.constData(), all.constData() + all.size());
        QStringList twice = added + added;
        // A stable sort of the doubled texts is the order wanted: equal texts keep the order of
        // adding, so those of the second round follow those of the first.
        if (isSorted)
            std::stable_sort(twice.begin(), twice.end(),
                             [](const QString& a, const QString& b) { return sortsBefore(a, b); });
        QCOMPARE(itemsOf(again), twice);
        verifyShown(together);
        verifyShown(again);
    }

    // A batch into a sorted list against the same texts added one by one: the same order
    // (texts equal ignoring case after those already there, in the order they came), current
    // item and selection flags, across runs and with texts that 8 bits do not hold.
    void sortedBatchMatchesAddsOneByOne_data() {
        // The number of items already in the list, the number in the batch, the characters to
        // build texts from, and the greatest length of a text.
        QTest::addColumn<int>("there");
        QTest::addColumn<int>("incoming");
        QTest::addColumn<QString>("alphabet");
        QTest::addColumn<int>("longest");
        QTest::newRow("into an empty list") << 0 << 300 << "aAbBcC" << 4;
        QTest::newRow("few distinct texts, many equal") << 40 << 200 << "aAb" << 4;
        QTest::newRow("long texts sharing their first characters") << 300 << 500 << "aAb" << 9;
        QTest::newRow("across several runs") << 2500 << 3000 << "abcdefgABCDEFG" << 6;
        QTest::newRow("wide texts among narrow ones")
            << 700 << 900 << u"aA\u0101\u0100\u00B5\u039C"_s << 5;
        QTest::newRow("surrogates among the texts") << 100 << 300 << u"aB\U0001F600"_s << 5;
        QTest::newRow("one into a long list") << 2100 << 1 << "abcABC" << 4;
        // Marks on either side of the letters, which lower-casing eight characters at once
        // must leave as they are, in a batch large enough for wide radix digits; texts that
        // share their first four or eight characters.
        QTest::newRow("marks around the letters, long shared beginnings")
            << 300 << 2600 << "aAzZ@[`{_" << 11;
        QTest::newRow("8-bit letters, one folding beyond 8 bits")
            << 200 << 2200 << u"aAéÉÿµß"_s << 9;
    }
    void sortedBatchMatchesAddsOneByOne() {
        QFETCH(int, there);
        QFETCH(int, incoming);
        QFETCH(QString, alphabet);
        QFETCH(int, longest);
        // A fixed seed, set anew for each row of the table, so a failure comes back with the same
        // texts on the next run.
        quint32 state = 12345;
        const auto text = [&] {
            QString t;
            // The length is worked out once, from the state the previous text left, and lies
            // between 1 and longest, so no text is empty. With the seed 12345 and longest 4, 12345
            // >> 7 is 96 and 96 % 4 is 0, so the first text has one character.
            for (int k = 0, n = 1 + int((state >> 7) % quint32(longest)); k < n; ++k) {
                // Unsigned arithmetic, so the product wraps round at 32 bits as the generator
                // needs; a signed overflow would be undefined.
                state = state * 1103515245u + 12345u;
                // Uses the higher bits, as the lowest ones of such a generator repeat quickly. It
                // picks single UTF-16 units, so the row with surrogates also yields halves without
                // their partner.
                t += alphabet[int((state >> 16) % quint32(alphabet.size()))];
            }
            return t;
        };
        QStringList first;
        QStringList batch;
        for (int k = 0; k < there; ++k)
            first << text();
        for (int k = 0; k < incoming; ++k)
            batch << text();
        ListBox::Settings settings = sorted();
        // Sorted and multi-select together, so that flags on many rows have to move with their
        // items.
        settings.multiSelect = ListBox::MultiSelectMode::Extended;
        MemoryForm form("f");
        ListBox& oneByOne = filled(form, first, settings);
        ListBox& together = make(form, QStringLiteral("List2"), settings);
        for (const QString& item : first)
            together.AddItem(item);
        // Every seventh row is selected before the batch, here and in the lists compared with this
        // one.
        for (int row = 0; row < there; row += 7)
            oneByOne.setSelected(static_cast<ListBox::Index>(row), true);
        // The middle row, or -1 for no current item when the list is empty: 700 items give 350,
        // none gives 0 - 1.
        oneByOne.setListIndex(static_cast<ListBox::Index>(there / 2 - (there == 0)));
        for (const QString& item : batch)
            oneByOne.AddItem(item);
        // The batch as UTF-16 texts and, where 8 bits hold it, as 8-bit ones the way a file's
        // lines come (ASCII ones known to be so).
        ListBox& narrow = make(form, QStringLiteral("List3"), settings);
        // Tells whether each character of the alphabet fits in 8 bits. If not, toLatin1 below
        // loses characters, and the loop leaves the narrow list out.
        const bool fits = std::all_of(alphabet.begin(), alphabet.end(),
                                      [](QChar c) { return c.unicode() < 0x100; });
        // Owns the 8-bit data that the views in narrowTexts point into, so it must stay alive and
        // unchanged until the batch has been added.
        QList<QByteArray> bytes;
        for (const QString& item : batch)
            bytes << item.toLatin1();
        QList<ItemText> narrowTexts;
        for (const QByteArray& b : std::as_const(bytes))
            narrowTexts << ItemText(QLatin1StringView(b),
                                    std::all_of(b.begin(), b.end(), [](char c) {
                                        // The cast matters where char is signed: the byte 0xE9
                                        // would be -23, pass as less than 0x80, and the text would
                                        // wrongly be marked as ASCII.
                                        return static_cast<uchar>(c) < 0x80;
                                    }));
        for (const QString& item : first)
            narrow.AddItem(item);
        const QList<ItemText> texts(batch.begin(), batch.end());
        for (ListBox* list : {&together, &narrow}) {
            if (list == &narrow && !fits)
                continue;
            // The same selection and current item, set in the same order as for oneByOne, so that
            // only the way of adding differs.
            for (int row = 0; row < there; row += 7)
                list->setSelected(static_cast<ListBox::Index>(row), true);
            list->setListIndex(static_cast<ListBox::Index>(there / 2 - (there == 0)));
            const QList<ItemText>& added = list == &narrow ? narrowTexts : texts;
            list->addItemTexts(added.constData(), added.constData() + added.size());
            QCOMPARE(itemsOf(*list), itemsOf(oneByOne));
            QCOMPARE(list->ListIndex(), oneByOne.ListIndex());
            // Equal items are not enough: with many equal texts, a flag could land on the wrong
            // one of them without the order showing it.
            for (int row = 0; row < oneByOne.ListCount(); ++row) {
                const auto at = static_cast<ListBox::Index>(row);
                QCOMPARE(list->Selected(at), oneByOne.Selected(at));
            }
            verifyShown(*list);
        }
    }

    void sortedAddsBetweenReadsMoveTheCurrentItem() {
        MemoryForm form("f");
        ListBox& list = filled(form, {"b", "d"}, sorted());
        list.setListIndex(1); // "d"
        // Goes in above "d" and moves it from row 1 to 2; "c" then moves it to 3, and "e" lands
        // below it. No read happens between the adds, so the moves have to add up.
        list.AddItem("a");
        list.AddItem("c");
        list.AddItem("e");
        QCOMPARE(itemsOf(list), (QStringList{"a", "b", "c", "d", "e"}));
        QCOMPARE(list.ListIndex(), 3);
        QCOMPARE(list.Text(), QString("d"));
        QVERIFY(list.Selected(3));
        // Row 1 was the current row before the adds and now holds "b"; the flag must have left
        // with "d".
        QVERIFY(!list.Selected(1));
        verifyShown(list);
    }

    // Reading a text outside the list is no failure, unlike the writes of the next case. Row 3 is
    // one past the last, and Text is empty because no item is current.
    void outOfRangeReadsAreEmpty() {
        MemoryForm form("f");
        ListBox& list = filled(form, {"a", "b", "c"});
        QCOMPARE(list.List(3), QString());
        QCOMPARE(list.List(-1), QString());
        QCOMPARE(list.Text(), QString());
    }

    void outOfRangeWritesFailAndChangeNothing_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("number");
        // The test's switch uses the plain numbers 0, 1, 2 and default for these, so the order
        // here and the cases there must be kept in step.
        enum { Remove, Select, ReadSelected, SetIndex };
        QTest::newRow("RemoveItem(3)") << int(Remove) << 3 << int(Failure::InvalidCall);
        QTest::newRow("RemoveItem(-1)") << int(Remove) << -1 << int(Failure::InvalidCall);
        QTest::newRow("Selected(3) = true")
            << int(Select) << 3 << int(Failure::InvalidPropertyIndex);
        QTest::newRow("Selected(-1) read")
            << int(ReadSelected) << -1 << int(Failure::InvalidPropertyIndex);
        // The failure number depends on the member used. For ListIndex, -1 is a good value meaning
        // no current item, so -2 is the first bad one below the range.
        QTest::newRow("ListIndex = 3") << int(SetIndex) << 3 << int(Failure::InvalidPropertyValue);
        QTest::newRow("ListIndex = -2")
            << int(SetIndex) << -2 << int(Failure::InvalidPropertyValue);
    }
    void outOfRangeWritesFailAndChangeNothing() {
        QFETCH(int, operation);
        QFETCH(int, index);
        QFETCH(int, number);
        MemoryForm form("f");
        ListBox& list = filled(form, {"a", "b", "c"});
        list.setListIndex(1);
        int clicks = 0;
        // Connected after the current item is set, so that its click is not counted.
        QObject::connect(&list, &ListBox::Click, [&] { ++clicks; });
        const auto i = static_cast<ListBox::Index>(index);
        try {
            switch (operation) {
            case 0:
                list.RemoveItem(i);
                break;
            case 1:
                list.setSelected(i, true);
                break;
            case 2:
                (void)list.Selected(i);
                break;
            default:
                list.setListIndex(i);
                break;
            }
            // Reached only if the call did not throw; it records the failure and returns from the
            // case.
            QFAIL("no failure");
        } catch (const Failure& failure) {
            QCOMPARE(failure.number(), number);
            QVERIFY(!failure.description().isEmpty());
        }
        // A refused call leaves items, current item and click count as they were.
        QCOMPARE(itemsOf(list), (QStringList{"a", "b", "c"}));
        QCOMPARE(list.ListIndex(), 1);
        QCOMPARE(clicks, 0);
        verifyShown(list);
    }

    void findStringExact_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        const QStringList tc{"test", "Clear"};
        QTest::newRow("case ignored") << tc << 0 << "clear" << 1;
        QTest::newRow("prefix is no match") << tc << 0 << "Cle" << -1;
        // The search begins at the row after start and goes on from the top: from row 1, the last,
        // it comes to "test" in row 0.
        QTest::newRow("wraps to start") << tc << 1 << "test" << 0;
        QTest::newRow("from -1 runs from 0") << tc << -1 << "TEST" << 0;
        // Row 0 matches too, but it is the start and so comes last; row 2 is met first.
        QTest::newRow("start item examined last") << QStringList{"a", "x", "a"} << 0 << "a" << 2;
        QTest::newRow("start itself when alone") << QStringList{"a", "x"} << 0 << "A" << 0;
        QTest::newRow("empty list") << QStringList{} << 0 << "a" << -1;
        // An empty text is a text like any other here, whereas ListTools::ListContains answers
        // false for it.
        QTest::newRow("empty text finds empty item") << QStringList{"a", ""} << -1 << "" << 1;
        QTest::newRow("longer text is no match") << tc << 0 << "tests" << -1;
        QTest::newRow("non-ASCII case") << QStringList{"Ärger"} << 0 << "äRGER" << 0;
        // Texts of several words of four characters, in either width, meet where they fold
        // alike (the micro sign folds to small mu, the Kelvin sign to k).
        QTest::newRow("long ASCII text")
            << QStringList{"x", "Hello World!"} << 0 << "hELLO wORLD!" << 1;
        QTest::newRow("long text differing late")
            << QStringList{"Hello World!"} << 0 << "Hello World?" << -1;
        QTest::newRow("8-bit item, UTF-16 text")
            << QStringList{u"\u00B5meter of it"_s} << 0 << u"\u03BCMETER OF IT"_s << 0;
        QTest::newRow("UTF-16 item, ASCII text")
            << QStringList{u"\u212Aelvin scale"_s} << 0 << "KELVIN SCALE" << 0;
        QTest::newRow("UTF-16 item with ASCII words")
            << QStringList{u"\u0100bcdefgh"_s} << 0 << u"\u0101BCDEFGH"_s << 0;
        // A start beyond the last row is no failure; the search still covers the list.
        QTest::newRow("start past end") << tc << 7 << "clear" << 1;
    }
    void findStringExact() {
        QFETCH(QStringList, items);
        QFETCH(int, start);
        QFETCH(QString, text);
        QFETCH(int, expected);
        // Runs each row without and with the search index. The index may only change how fast an
        // answer comes, so one expected value serves both.
        for (const bool indexed : {false, true}) {
            MemoryForm form("f");
            ListBox::Settings settings;
            settings.keepsSearchIndex = indexed;
            ListBox& list = filled(form, items, settings);
            QCOMPARE(int(list.FindStringExact(static_cast<ListBox::Index>(start), text)), expected);
        }
    }

    // Texts looked up a stretch at a time are answered as FindStringExact answers each: hits
    // and misses mixed, texts in either width, more of them than are looked up together, and
    // again once the list has changed after its first search.
    void holdsItemTextsAnswersAsFindStringExact() {
        QStringList items;
        for (int i = 0; i < 40; ++i)
            items << QStringLiteral("Item %1").arg(i);
        items << u"\u00B5meter"_s << u"\u212Aelvin"_s << ""
              << "plain";
        QStringList texts;
        // Held are "ITEM 0" to "ITEM 39" in steps of three; "ITEM 42" to "ITEM 57" are misses at
        // first.
        for (int i = 0; i < 60; i += 3)
            texts << QStringLiteral("ITEM %1").arg(i);
        texts << u"\u03BCMETER"_s << "KELVIN"
              << ""
              << "PLAIN"
              << "plai" << u"\u00C4"_s;
        QList<QByteArray> latin1;
        for (const QString& text : std::as_const(texts))
            latin1 << text.toLatin1();
        for (const bool indexed : {false, true}) {
            MemoryForm form("f");
            ListBox::Settings settings;
            settings.keepsSearchIndex = indexed;
            ListBox& list = filled(form, items, settings);
            // A failed check returns from the lambda only, and the case goes on, but QTest has
            // recorded the failure. The views refer to texts and latin1, which outlive each call.
            const auto check = [&] {
                // Wide views of every text, and 8-bit ones of those that fit.
                for (const bool narrow : {false, true}) {
                    std::vector<ItemText> views;
                    for (qsizetype i = 0; i < texts.size(); ++i) {
                        // A text fits in 8 bits if it survives the way there and back. The small
                        // mu, U+03BC, does not, so it is passed wide in both rounds.
                        const bool fits = QString::fromLatin1(latin1[i]) == texts[i];
                        views.push_back(narrow && fits ? ItemText(QLatin1StringView(latin1[i]))
                                                       : ItemText(texts[i]));
                    }
                    // The call writes its answers through a bool pointer, which a
                    // std::vector<bool> cannot give, as it packs its elements into bits.
                    const auto held = std::make_unique<bool[]>(views.size());
                    list.holdsItemTexts(views.data(), views.data() + views.size(), held.get());
                    for (qsizetype i = 0; i < texts.size(); ++i) {
                        QVERIFY2(held[static_cast<std::size_t>(i)] ==
                                     (list.FindStringExact(-1, texts[i]) >= 0),
                                 qPrintable(texts[i]));
                    }
                }
            };
            check();
            // Changes answers both ways: "ITEM 3" is no longer held and "ITEM 45" now is. The
            // added "Pla" is only a beginning of "plai" and "PLAIN" and must not count as either.
            list.RemoveItem(3);
            list.AddItem("item 45");
            list.AddItem("Pla");
            check();
        }
    }

    // A batch added unless held ends as ListContains and addQuietly item by item leave the list:
    // repeats within the batch, texts equal ignoring case only through folding, empty items
    // (always added), and a list that fills up on the way; its search then finds what it took.
    void addItemsNotHeldAddsAsOneByOne_data() {
        QTest::addColumn<int>("filler");
        QTest::newRow("room for all") << 0;
        // With the three start texts this makes MaxCount - 3 items, so three places are free.
        QTest::newRow("room for three") << ListBox::MaxCount - 6;
    }
    void addItemsNotHeldAddsAsOneByOne() {
        QFETCH(int, filler);
        QStringList start{"Beta", "", "delta"};
        for (int i = 0; i < filler; ++i)
            start << QStringLiteral("f%1").arg(i);
        const QStringList batch{
            "beta",          "Gamma",         "GAMMA",          "",       "",       "Delta",
            u"\u00C4pfel"_s, u"\u00E4PFEL"_s, u"\u212Aelvin"_s, "kelvin", "epsilon"};
        for (const bool isSorted : {false, true}) {
            for (const bool indexed : {false, true}) {
                MemoryForm form("f");
                ListBox::Settings settings = isSorted ? sorted() : ListBox::Settings{};
                settings.keepsSearchIndex = indexed;
                ListBox& list = filled(form, start, settings);
                ListBox& oneByOne = make(form, QStringLiteral("List2"), settings);
                for (const QString& item : start)
                    oneByOne.AddItem(item);
                // A search first, so that an index is there before the batch as well.
                QCOMPARE(list.FindStringExact(-1, "no such item"), -1);
                list.addItemsNotHeld(batch);
                for (const QString& item : batch) {
                    // ListContains says no for an empty text, so empty items are added each time.
                    // addQuietly lets a full list refuse an item without ending the loop, as the
                    // batch must do too.
                    if (!ListTools::ListContains(&oneByOne, item))
                        addQuietly(oneByOne, item);
                }
                QCOMPARE(itemsOf(list), itemsOf(oneByOne));
                const QStringList probes{"GAMMA", "KELVIN", u"\u00E4pfel"_s, "Epsilon", ""};
                // Compares row numbers, not just hits: an index left stale by the batch would
                // answer with a wrong row. Where the list filled up first, both say -1 for the
                // texts left out.
                for (const QString& text : probes)
                    QCOMPARE(list.FindStringExact(-1, text), oneByOne.FindStringExact(-1, text));
                verifyShown(list);
            }
        }
    }

    // The search after edits made once it has run, so that what it learnt of the items must
    // follow the rows that moved.
    void findAfterEdits_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("isSorted");
        // The row to remove before the adds, or -1 for none.
        QTest::addColumn<int>("removed");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        const QStringList ax{"a", "x"};
        // The rows become "a", "x", "A"; the search begins below row 0 and meets the new copy in
        // row 2.
        QTest::newRow("second copy appended, search past the first")
            << ax << false << -1 << QStringList{"A"} << 0 << "a" << 2;
        QTest::newRow("second copy appended, search from the top")
            << ax << false << -1 << QStringList{"A"} << -1 << "a" << 0;
        // The rows are "x", "a", "a" and the start is the last one, so the search goes on from the
        // top and finds row 1.
        QTest::newRow("search past every copy wraps to the first")
            << QStringList{"x", "a"} << false << -1 << QStringList{"a"} << 2 << "a" << 1;
        QTest::newRow("removal above moves the first copy")
            << QStringList{"x", "a", "y", "a"} << false << 0 << QStringList{} << -1 << "a" << 0;
        // What is left is "x", "a": the first copy is gone and the second, once row 2, is now row
        // 1 and the first.
        QTest::newRow("first copy removed")
            << QStringList{"a", "x", "a"} << false << 0 << QStringList{} << -1 << "a" << 1;
        // The list becomes "a", "b", "B", "c": "a" pushes the first copy to row 1, and "B" goes
        // behind its equal "b".
        QTest::newRow("sorted add before the first copy")
            << QStringList{"b", "c"} << true << -1 << QStringList{"a", "B"} << -1 << "b" << 1;
        QTest::newRow("sorted adds, search past the first copy")
            << QStringList{"b", "c"} << true << -1 << QStringList{"a", "B"} << 1 << "b" << 2;
        // After the removal "b" is row 0 and the new "a" row 1, the row where "b" was when the
        // first search ran.
        QTest::newRow("appended after a removal")
            << QStringList{"a", "b"} << false << 0 << QStringList{"a"} << 0 << "A" << 1;
    }
    void findAfterEdits() {
        QFETCH(QStringList, items);
        QFETCH(bool, isSorted);
        QFETCH(int, removed);
        QFETCH(QStringList, added);
        QFETCH(int, start);
        QFETCH(QString, text);
        QFETCH(int, expected);
        for (const bool indexed : {false, true}) {
            MemoryForm form("f");
            ListBox::Settings settings = isSorted ? sorted() : ListBox::Settings{};
            settings.keepsSearchIndex = indexed;
            ListBox& list = filled(form, items, settings);
            // A text that is not there makes the search consider all the items, so whatever it
            // remembers is in place before the edits.
            QCOMPARE(list.FindStringExact(-1, "no such item"), -1);
            if (removed >= 0)
                list.RemoveItem(static_cast<ListBox::Index>(removed));
            for (const QString& item : added)
                list.AddItem(item);
            // Writing Text makes the first copy current, whether what the search learnt is
            // still good or not.
            list.setText(text);
            // Relies on each row of the table having a text that is still in the list after the
            // edits.
            QCOMPARE(int(list.ListIndex()), int(list.FindStringExact(-1, text)));
            QCOMPARE(int(list.FindStringExact(static_cast<ListBox::Index>(start), text)), expected);
            verifyShown(list);
        }
    }

    void findFollowsEdits() {
        for (const bool indexed : {false, true}) {
            MemoryForm form("f");
            ListBox::Settings settings;
            settings.keepsSearchIndex = indexed;
            ListBox& list = filled(form, {"a", "b"}, settings);
            // From here each search follows an edit that changes its answer: "b" is lost with row
            // 1, found again as "B" in the same row, and after Clear the old "a" must not be found
            // until "A" is added.
            QCOMPARE(list.FindStringExact(0, "b"), 1);
            list.RemoveItem(1);
            QCOMPARE(list.FindStringExact(0, "b"), -1);
            list.AddItem("B");
            QCOMPARE(list.FindStringExact(0, "b"), 1);
            list.Clear();
            QCOMPARE(list.FindStringExact(0, "a"), -1);
            list.AddItem("A");
            QCOMPARE(list.FindStringExact(0, "a"), 0);
        }
    }

    // Enough items that the store keeps them in several runs: a sorted list in add order of
    // a stable sort, rows removed across runs, selection flags moving with their items.
    void manyItemsKeepOrderAndFlags_data() {
        QTest::addColumn<bool>("isSorted");
        QTest::newRow("sorted") << true;
        QTest::newRow("unsorted") << false;
    }
    void manyItemsKeepOrderAndFlags() {
        QFETCH(bool, isSorted);
        MemoryForm form("f");
        // The unsorted run uses the multi-select settings so that flags can be followed; the
        // sorted run follows only the order and the current item.
        ListBox::Settings settings = isSorted ? sorted() : extended();
        ListBox& list = make(form, "List1", settings);
        QStringList expected;
        // The numbers jump about: i = 0, 1, 2 give "item0", "Item419", "Item838". As 7919 and 1500
        // share no factor, 1500 steps in a row give each number once, so 5000 items hold each
        // three or four times.
        for (int i = 0; i < 5000; ++i) {
            // Texts that repeat ignoring case, in an order far from sorted.
            const QString text = (i % 3 ? QStringLiteral("Item%1") : QStringLiteral("item%1"))
                                     .arg((i * 7919) % 1500);
            list.AddItem(text);
            expected << text;
        }
        if (isSorted)
            std::stable_sort(expected.begin(), expected.end(), sortsBefore);
        QCOMPARE(itemsOf(list), expected);
        // Row 3000 is a multiple of three and so is not among the rows removed below; its text
        // must stay the current one.
        const QString current = expected.at(3000);
        list.setListIndex(3000);
        if (!isSorted) {
            for (const int row : {0, 1023, 1024, 2047, 2049, 4999})
                list.setSelected(static_cast<ListBox::Index>(row), true);
        }
        QList<ListBox::Index> rows;
        // The rows 1, 4, 7 up to 4999, 1667 of the 5000.
        for (int row = 1; row < 5000; row += 3)
            rows << static_cast<ListBox::Index>(row);
        list.RemoveItems(rows);
        // RemoveItems takes row numbers as they stand before the call. Removing one at a time from
        // expected has to go from the highest down, or each removal would shift the rows still to
        // come.
        for (qsizetype k = rows.size() - 1; k >= 0; --k)
            expected.removeAt(rows[k]);
        QCOMPARE(itemsOf(list), expected);
        QCOMPARE(list.Text(), current);
        if (!isSorted) {
            // Every third row from 1 is gone: 1024, 2047 and 4999 with them; 0, 1023 and 2049
            // are now at 0, 682 and 1366.
            QList<int> selected;
            for (int row = 0; row < list.ListCount(); ++row) {
                if (list.Selected(static_cast<ListBox::Index>(row)))
                    selected << row;
            }
            QCOMPARE(selected, (QList<int>{0, 682, 1366}));
            // 1000 of the removed rows, 1 to 2998, lay above row 3000.
            QCOMPARE(list.ListIndex(), 2000);
        }
        verifyShown(list);
    }

    // A sorted add that overfills a run splits it: the items that move to the new run keep
    // their selection, and the others keep theirs.
    void sortedAddSplittingARunKeepsTheSelection() {
        MemoryForm form("f");
        ListBox& list = make(form, "List1", {true, ListBox::MultiSelectMode::Extended, 1, 0});
        // Numbers padded to four digits, so that the order of the texts is the order of the
        // numbers and item i is in row i.
        for (int i = 0; i < 1024; ++i)
            list.AddItem(QStringLiteral("item%1").arg(i, 4, 10, QLatin1Char('0')));
        const QList<int> chosen{3, 511, 512, 700, 1023};
        for (const int row : chosen)
            list.setSelected(static_cast<ListBox::Index>(row), true);
        list.AddItem(QStringLiteral("first")); // before them all: every row moves by one
        // Goes between "item0600" and "item0601", so only rows beyond it move a second time: 511
        // ends at 512, but 700 at 702 and 1023 at 1025.
        list.AddItem(QStringLiteral("item0600b"));
        QList<int> selected;
        for (int row = 0; row < list.ListCount(); ++row) {
            if (list.Selected(static_cast<ListBox::Index>(row)))
                selected << row;
        }
        QCOMPARE(selected, (QList<int>{4, 512, 513, 702, 1025}));
        // Ties the flag to its item: the row now selected is the text that was selected, not
        // merely a row with the right number.
        QCOMPARE(list.List(702), QStringLiteral("item0700"));
        verifyShown(list);
    }

    // Reads far apart and in both directions, each after an edit that moves the items of
    // several runs: every read must see the list as it is now, not where an earlier read
    // found its row. Reads in bulk give the same texts from any row to any row, past the end
    // as empty ones.
    void readsAcrossRunsFollowEdits_data() {
        QTest::addColumn<bool>("isSorted");
        QTest::newRow("sorted") << true;
        QTest::newRow("unsorted") << false;
    }
    void readsAcrossRunsFollowEdits() {
        QFETCH(bool, isSorted);
        MemoryForm form("f");
        // Padded numbers are added in rising order, so the sorted and the unsorted list begin with
        // the same rows and share one expected list.
        ListBox& list = make(form, "List1", isSorted ? sorted() : extended());
        QStringList expected;
        for (int i = 0; i < 3000; ++i) {
            list.AddItem(QStringLiteral("m%1").arg(i, 4, 10, QLatin1Char('0')));
            expected << QStringLiteral("m%1").arg(i, 4, 10, QLatin1Char('0'));
        }
        // A failed comparison in here leaves only the lambda; the later edits still run, and the
        // case counts as failed all the same.
        const auto readsAsExpected = [&] {
            const int last = static_cast<int>(expected.size()) - 1;
            // Jumps from the end to the start, the middle, the start and the end again, so that a
            // remembered position is of no use, or harmful if it is stale.
            for (const int row : {last, 0, last / 2, 1, last})
                QCOMPARE(list.List(static_cast<ListBox::Index>(row)), expected.at(row));
            QCOMPARE(itemsOf(list), expected);
            // The whole list, a stretch from the middle, a range reaching two rows past the end,
            // and an empty one.
            for (const auto& [from, to] : {std::pair{0, last + 1}, std::pair{1023, 2049},
                                           std::pair{last, last + 3}, std::pair{7, 7}}) {
                QStringList visited;
                // The items come as stretches of adjacent strings, possibly in several calls, so
                // the callback appends and does not assume one call for the range.
                list.visitItems(static_cast<ListBox::Index>(from), static_cast<ListBox::Index>(to),
                                [&](const QString* item, const QString* end) {
                                    for (; item != end; ++item)
                                        visited << *item;
                                });
                // mid stops at the end of the list; the loop adds the empty texts that visitItems
                // gives for rows beyond it. From the last row to three further on, that is one
                // item and two empty texts.
                QStringList wanted = expected.mid(from, to - from);
                while (wanted.size() < to - from)
                    wanted << QString();
                QCOMPARE(visited, wanted);
            }
        };
        readsAsExpected();
        // Into the first run, after reads that ended in the last one.
        list.AddItem(QStringLiteral("a"));
        // "a" sorts before "m0000" and so moves all rows of the sorted list, while the unsorted
        // one takes it at the end.
        if (isSorted)
            expected.prepend(QStringLiteral("a"));
        else
            expected.append(QStringLiteral("a"));
        readsAsExpected();
        list.RemoveItems({0, 1, 1500, 2048});
        // Highest row first, for the rows are numbered as before the removal.
        for (const int row : {2048, 1500, 1, 0})
            expected.removeAt(row);
        readsAsExpected();
        list.RemoveItem(static_cast<ListBox::Index>(expected.size() - 1));
        expected.removeLast();
        readsAsExpected();
        list.Clear();
        list.AddItem(QStringLiteral("b"));
        QCOMPARE(list.List(0), QStringLiteral("b"));
        // Row 1 held an item before Clear; nothing of it may show through.
        QCOMPARE(list.List(1), QString());
    }

    void clickRaisedOnlyForADifferentItem() {
        MemoryForm form("f");
        ListBox& list = filled(form, {"a", "b", "c"});
        QList<int> seen;
        // Reads ListIndex inside the handler, which shows that the new index is already in place
        // when Click is raised.
        QObject::connect(&list, &ListBox::Click, [&] { seen << list.ListIndex(); });
        list.setListIndex(2);
        list.setListIndex(2);
        // Row 2 is current already, so selecting it is no change and raises nothing.
        list.setSelected(2, true);
        QCOMPARE(seen, QList<int>{2});
        list.setListIndex(1);
        QCOMPARE(seen, (QList<int>{2, 1}));
        // In a single-selection list, selecting a row makes it current: Click is raised for row 0,
        // and row 1 loses its flag.
        list.setSelected(0, true);
        QCOMPARE(seen, (QList<int>{2, 1, 0}));
        QVERIFY(list.Selected(0));
        QVERIFY(!list.Selected(1));
        // Taking the current item away is a change without a click: three clicks before and after.
        list.setListIndex(-1);
        QCOMPARE(seen.size(), 3);
        QVERIFY(!list.Selected(0));
        verifyShown(list);
    }

    void editsRaiseNothingAndMoveTheCurrentItem() {
        MemoryForm form("f");
        ListBox& list = filled(form, {"a", "b", "c", "d"});
        list.setListIndex(2);
        int clicks = 0;
        QObject::connect(&list, &ListBox::Click, [&] { ++clicks; });
        // "c" moves up from row 2 to row 1 and stays current. The index changes but the item does
        // not, so there is no click.
        list.RemoveItem(0);
        QCOMPARE(list.ListIndex(), 1);
        QCOMPARE(list.Text(), QString("c"));
        list.AddItem("e");
        QCOMPARE(list.ListIndex(), 1);
        // Removes the current item itself. No neighbour takes its place; the list is left without
        // a current item, again without a click.
        list.RemoveItem(1);
        QCOMPARE(list.ListIndex(), -1);
        QCOMPARE(list.Text(), QString());
        // The one change of current item in this case that is not an edit, and the one click
        // counted.
        list.setListIndex(0);
        QCOMPARE(clicks, 1);
        list.Clear();
        QCOMPARE(list.ListIndex(), -1);
        // Clearing a list that is already empty is allowed and raises nothing.
        list.Clear();
        QCOMPARE(clicks, 1);
        QCOMPARE(list.ListCount(), 0);
        verifyShown(list);
    }

    void extendedSelectionFlagsMoveWithItems() {
        MemoryForm form("f");
        ListBox& list = filled(form, {"a", "b", "c", "d"}, extended());
        QCOMPARE(list.ListIndex(), -1);
        list.setSelected(1, true);
        list.setSelected(3, true);
        // "b" and "d" were selected in rows 1 and 3 and are now in rows 0 and 2; row 1 holds "c",
        // which was not selected.
        list.RemoveItem(0);
        QVERIFY(list.Selected(0));
        QVERIFY(!list.Selected(1));
        QVERIFY(list.Selected(2));
        verifyShown(list);
    }

    void textWriteSelectsAMatchingItem() {
        MemoryForm form("f");
        ListBox& empty = make(form, "List1", {});
        // Writing Text looks for an item; it does not add one, so an empty list stays empty.
        empty.setText("x");
        QCOMPARE(empty.ListCount(), 0);
        ListBox& list = filled(form, {"a", "b"});
        list.setText("B");
        QCOMPARE(list.ListIndex(), 1);
        // With no match the current item stays where it was instead of being taken away.
        list.setText("zzz");
        QCOMPARE(list.ListIndex(), 1);
    }

    void fullListRefusesAnAdd() {
        MemoryForm form("f");
        for (const bool isSorted : {false, true}) {
            ListBox& list = make(form, "List1", isSorted ? sorted() : ListBox::Settings{});
            for (int i = 0; i < ListBox::MaxCount; ++i)
                list.AddItem(QString::number(i));
            QCOMPARE(int(list.ListCount()), ListBox::MaxCount);
            try {
                // An add to a full list throws ListFull; addQuietly and the fillers are what turn
                // this into a quiet stop.
                list.AddItem("one more");
                QFAIL("no failure");
            } catch (const Failure& failure) {
                QCOMPARE(failure.number(), int(Failure::ListFull));
            }
            QCOMPARE(int(list.ListCount()), ListBox::MaxCount);
            QCOMPARE(list.FindStringExact(-1, "one more"), -1);
            // One removal makes room for exactly one add, so the refused add has left nothing
            // behind that counts against the limit.
            list.RemoveItem(0);
            list.AddItem("one more");
            QCOMPARE(int(list.ListCount()), ListBox::MaxCount);
            verifyShown(list);
        }
    }

    void killDuplicates_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("expected");
        // The first of each set of equal items stays where it is relative to the others: rows 2, 3
        // and 5 go.
        QTest::newRow("A B A A C B")
            << QStringList{"A", "B", "A", "A", "C", "B"} << QStringList{"A", "B", "C"};
        // Duplicates are told by exact text, stricter than sorting and searching, which ignore
        // case.
        QTest::newRow("case differs") << QStringList{"a", "A"} << QStringList{"a", "A"};
        QTest::newRow("trailing blank differs") << QStringList{"a", "a "} << QStringList{"a", "a "};
        QTest::newRow("three empty") << QStringList{"", "", ""} << QStringList{""};
        QTest::newRow("empty list") << QStringList{} << QStringList{};
        QTest::newRow("one item") << QStringList{"x"} << QStringList{"x"};
        QTest::newRow("runs at the end")
            << QStringList{"x", "y", "y", "y", "x"} << QStringList{"x", "y"};
    }
    void killDuplicates() {
        QFETCH(QStringList, items);
        QFETCH(QStringList, expected);
        MemoryForm form("f");
        ListBox& list = filled(form, items);
        ListTools::KillDuplicates(list);
        QCOMPARE(itemsOf(list), expected);
        verifyShown(list);
    }

    void killDuplicatesKeepsTheCurrentSurvivor() {
        MemoryForm form("f");
        ListBox& list = filled(form, {"a", "a", "b", "b"});
        // The first "b" is the one that stays; with one "a" gone above it, it moves from row 2 to
        // row 1 and is still current.
        list.setListIndex(2);
        ListTools::KillDuplicates(list);
        QCOMPARE(list.ListIndex(), 1);
        list.AddItem("b");
        // Now the later copy is current. It is removed, and the selection does not pass to the
        // equal item that stays.
        list.setListIndex(2);
        ListTools::KillDuplicates(list);
        QCOMPARE(list.ListIndex(), -1);
        verifyShown(list);
    }

    void removeSelected_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QList<int>{} << QStringList{"a", "b", "c", "d"};
        QTest::newRow("all") << QList<int>{0, 1, 2, 3} << QStringList{};
        QTest::newRow("first and last") << QList<int>{0, 3} << QStringList{"b", "c"};
        // Neighbours matter because removing row 1 moves "c" up into it; a loop that simply went
        // on to row 2 would leave "c" in the list.
        QTest::newRow("adjacent") << QList<int>{1, 2} << QStringList{"a", "d"};
    }
    void removeSelected() {
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, expected);
        MemoryForm form("f");
        ListBox& list = filled(form, {"a", "b", "c", "d"}, extended());
        for (int row : selected)
            list.setSelected(static_cast<ListBox::Index>(row), true);
        ListTools::RemoveSelected(list);
        QCOMPARE(itemsOf(list), expected);
        verifyShown(list);
    }

    void removeSelectedOnASingleList() {
        MemoryForm form("f");
        ListBox& list = filled(form, {"a", "b", "c"});
        // In a single-selection list only the current item is selected, so without one nothing is
        // removed.
        ListTools::RemoveSelected(list);
        QCOMPARE(list.ListCount(), 3);
        list.setListIndex(1);
        ListTools::RemoveSelected(list);
        QCOMPARE(itemsOf(list), (QStringList{"a", "c"}));
        QCOMPARE(list.ListIndex(), -1);
        verifyShown(list);
    }

    void listContains_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // An empty text is never held, even beside an empty item, so code that adds what is not
        // held adds empty items again and again.
        QTest::newRow("empty text, empty item present") << QStringList{"", "a"} << "" << false;
        QTest::newRow("case differs") << QStringList{"Drag n Drop"} << "drag N drop" << true;
        QTest::newRow("only a prefix") << QStringList{"drag n drop 2"} << "drag n drop" << false;
        QTest::newRow("first item") << QStringList{"x", "y"} << "X" << true;
        QTest::newRow("empty list") << QStringList{} << "x" << false;
        QTest::newRow("micro sign by capital mu")
            << QStringList{u"\u00B5m"_s} << u"\u039CM"_s << true;
        QTest::newRow("final sigma by sigma")
            << QStringList{u"\u03BF\u03C2"_s} << u"\u039F\u03A3"_s << true;
        QTest::newRow("long s by s") << QStringList{u"\u017Fun"_s} << u"Sun"_s << true;
    }
    void listContains() {
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        QFETCH(bool, expected);
        MemoryForm form("f");
        ListBox& list = filled(form, items);
        QCOMPARE(ListTools::ListContains(&list, text), expected);
    }

    void listContainsNeedsAListBox() {
        MemoryForm form("f");
        // Takes any control: null and a control that is not a ListBox are answered with false, not
        // with a failure.
        QVERIFY(!ListTools::ListContains(nullptr, "x"));
        auto& box = form.add<MemoryTextBox>("Text1", "x");
        QVERIFY(!ListTools::ListContains(&box, "x"));
    }

    void clearAllListsEmptiesListsOnly() {
        MemoryForm form("f");
        auto& text = form.add<MemoryTextBox>("Text1", "keep");
        auto& combo = form.add<MemoryComboBox>("Combo1");
        // A combo box has items too but is not a ListBox, so its item has to survive.
        combo.AddItem("stays");
        ListBox& a = filled(form, {"1", "2"});
        // Both lists carry the name "List1" from filled, and both must be emptied.
        ListBox& b = filled(form, {"3"}, sorted());
        ListTools::ClearAllLists(form);
        QCOMPARE(a.ListCount(), 0);
        QCOMPARE(b.ListCount(), 0);
        QCOMPARE(text.Text(), QString("keep"));
        QCOMPARE(combo.ListCount(), 1);
        verifyShown(a);
    }

    void horizontalScrollBarMeasuresTheLongestItem_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<float>("twipsPerChar");
        QTest::addColumn<float>("twipsPerPixel");
        QTest::addColumn<int>("extent");
        // The width is the longest text plus one blank, in characters times twips per character,
        // divided by twips per pixel. Here 24 characters and the blank make 25 * 90 = 2250 twips,
        // or 150 pixels.
        QTest::newRow("side list at start") << list7Items() << 90.f << 15.f << 25 * 90 / 15;
        // No text leaves just the blank: 90 / 15 = 6.
        QTest::newRow("empty list measures one blank") << QStringList{} << 90.f << 15.f << 6;
        // Three characters and the blank: 4 * 30 = 120 twips, and 120 / 15 = 8.
        QTest::newRow("first of equal length")
            << QStringList{"ab", "xyz", "uvw"} << 30.f << 15.f << 8;
        // 2.5 twips a character: "ab " is 7.5, rounded to 8 (even); 15 per pixel gives 0.
        QTest::newRow("halves to even, then truncates") << QStringList{"ab"} << 2.5f << 15.f << 0;
        // "abc" and the blank are 100 twips. The pixel size 12.5 rounds to 12, and 100 / 12 is cut
        // to 8; rounded to 13 it would give 7.
        QTest::newRow("pixel size rounds to even") << QStringList{"abc"} << 25.f << 12.5f << 8;
    }
    void horizontalScrollBarMeasuresTheLongestItem() {
        QFETCH(QStringList, items);
        QFETCH(float, twipsPerChar);
        QFETCH(float, twipsPerPixel);
        QFETCH(int, extent);
        // The form supplies both scales, so the list needs no screen or font to be measured.
        MemoryForm form("f", twipsPerChar, twipsPerPixel);
        ListBox& list = filled(form, items);
        ListTools::AddHorizontalScrollBar(list);
        QCOMPARE(list.HorizontalExtent(), extent);
        verifyShown(list);
    }

    void sampleFillers() {
        MemoryForm form("f");
        ListBox& list = make(form, "List9", {});
        ListTools::add1(list);
        QCOMPARE(itemsOf(list), (QStringList{"test", "test2", "test3", "test4", "test5", "test6"}));
        ListBox& s = make(form, "List1", sorted());
        s.AddItem("test3x");
        // Each text goes in through a normal add, so a sorted list places it: "test3x" from before
        // ends up between "test3" and "test4".
        ListTools::add1(s);
        QCOMPARE(itemsOf(s),
                 (QStringList{"test", "test2", "test3", "test3x", "test4", "test5", "test6"}));
        ListBox& ten = make(form, "List10", {});
        ListTools::add2(ten, "W");
        // Each call adds three copies of the text, so two calls make six.
        ListTools::add2(ten, "W");
        QCOMPARE(itemsOf(ten), QStringList(6, "W"));
        verifyShown(ten);
    }
};

} // namespace quorvane::test
