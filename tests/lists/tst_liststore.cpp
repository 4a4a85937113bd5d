#include "lettercase.h"
#include "listlistener.h"
#include "liststore.h"
#include "memorylistbox.h"

#include <QtTest>

namespace quorvane::test {

namespace {

QStringList textsOf(const ListStore& store) {
    QStringList out;
    store.visit(0, store.count(), [&](const ItemText* text, const ItemText* last) {
        for (; text != last; ++text)
            out << text->toString();
    });
    return out;
}

// Whether each row is kept in UTF-16: where runs end shows in which rows a wide text widens.
QList<bool> widthsOf(const ListStore& store) {
    QList<bool> wide;
    for (int row = 0; row < store.count(); ++row)
        wide << store.text(row).isWide();
    return wide;
}

QList<int> selectedOf(const ListStore& store) {
    QList<int> rows;
    for (int row = 0; row < store.count(); ++row) {
        if (store.isSelected(row))
            rows << row;
    }
    return rows;
}

int sign(int v) {
    return (v > 0) - (v < 0);
}

struct Heard final : ListListener {
    int clears = 0;
    int currents = 0;
    int extents = 0;
    void rowInserted(int) override {}
    void rowsRemoved(const QList<qint16>&) override {}
    void cleared() override { ++clears; }
    void currentChanged() override { ++currents; }
    void selectionChanged() override {}
    void extentChanged() override { ++extents; }
    void forget() { clears = currents = extents = 0; }
};

} // namespace

// The store keeps texts in 8 bits where they fit; nothing a list does may tell the two apart.
class tst_ListStore : public QObject {
    Q_OBJECT
private slots:
    // The order of a sorted list is that of QString's comparison ignoring case, whichever way
    // each side is kept (Qt's own 8-bit comparison lowers instead of folding: the micro sign).
    void comparisonIsTheSameForEveryWidth_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("micro sign folds to Greek mu")
            << QStringLiteral("\u00b5") << QStringLiteral("\u00e0");
        QTest::newRow("micro sign against mu")
            << QStringLiteral("\u00b5x") << QStringLiteral("\u03bcx");
        QTest::newRow("accented capitals")
            << QStringLiteral("\u00c4b") << QStringLiteral("\u00e4a");
        QTest::newRow("y with diaeresis") << QStringLiteral("\u00ff") << QStringLiteral("\u0178");
        QTest::newRow("sharp s") << QStringLiteral("\u00df") << QStringLiteral("ss");
        QTest::newRow("prefix") << QStringLiteral("a") << QStringLiteral("AB");
        QTest::newRow("marks and letters") << QStringLiteral("[") << QStringLiteral("a");
        QTest::newRow("equal ignoring case") << QStringLiteral("Clear") << QStringLiteral("cLEAR");
        QTest::newRow("beyond 16 bits") << QStringLiteral("\U0001D400") << QStringLiteral("z");
        QTest::newRow("micro sign holds Greek capital mu")
            << QStringLiteral("a\u00b5b") << QStringLiteral("\u039c");
        QTest::newRow("Kelvin sign in plain letters")
            << QStringLiteral("kelvin") << QStringLiteral("\u212a");
        QTest::newRow("top of 8 bits")
            << QStringLiteral("\u00fe") << QStringLiteral("\u00de\u00ff");
    }
    void comparisonIsTheSameForEveryWidth() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        const int expected = sign(QString::compare(a, b, Qt::CaseInsensitive));
        const QByteArray a8 = a.toLatin1();
        const QByteArray b8 = b.toLatin1();
        const bool aFits = QString::fromLatin1(a8) == a;
        const bool bFits = QString::fromLatin1(b8) == b;
        QList<ItemText> as{ItemText(a)};
        QList<ItemText> bs{ItemText(b)};
        if (aFits)
            as << ItemText(QLatin1StringView(a8));
        if (bFits)
            bs << ItemText(QLatin1StringView(b8));
        for (const ItemText x : as) {
            for (const ItemText y : bs) {
                QCOMPARE(sign(compareIgnoringCase(x, y)), expected);
                QCOMPARE(sign(compareIgnoringCase(y, x)), -expected);
                QCOMPARE(equalIgnoringCase(x, y), expected == 0);
                QCOMPARE(x == y, a == b);
            }
            QCOMPARE(containsIgnoringCase(x, b), a.contains(b, Qt::CaseInsensitive));
        }
    }

    // A run turns to UTF-16 when an item needs it, in the middle of sorted adds, with splits:
    // every text reads back as it went in, each 8-bit character too.
    void textsOfEveryWidthReadBack() {
        ListStore store;
        QStringList expected;
        for (int c = 1; c < 256; ++c) {
            const QString text = QStringLiteral("k%1").arg(QChar(c));
            store.insertSorted(text);
            expected << text;
        }
        for (int i = 0; i < 2500; ++i) {
            const QString text = i % 997 == 5 ? QStringLiteral("w\u20ac%1").arg(i)
                                              : QStringLiteral("n%1").arg(i * 7 % 2500);
            store.insertSorted(text);
            expected << text;
        }
        store.insertSorted(QString());
        expected << QString();
        std::stable_sort(expected.begin(), expected.end(),
                         [](const QString& x, const QString& y) { return sortsBefore(x, y); });
        QCOMPARE(store.count(), expected.size());
        QCOMPARE(textsOf(store), expected);
        QCOMPARE(store.texts(), expected);
        for (const int row : {0, 1, 200, 1500, 2755})
            QCOMPARE(store.at(row), expected.at(row));
    }

    // Texts appended together read back, run by run and width by width, as the same texts
    // appended one by one; a snapshot taken in between keeps what it held.
    void appendedTogetherAsOneByOne_data() {
        QTest::addColumn<QString>("kinds"); // a letter a text, repeated: see below
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("length");
        QTest::newRow("ASCII across runs") << "a" << 3000 << 12;
        // A negative length: the i-th text has i % -length characters, each of its own.
        QTest::newRow("ASCII of every length to 40") << "a" << 3000 << -41;
        QTest::newRow("8-bit of every length to 40") << "l" << 3000 << -41;
        QTest::newRow("8-bit beyond ASCII, in place") << "al" << 3000 << 12;
        QTest::newRow("UTF-16 that 8 bits hold") << "aau" << 3000 << 12;
        QTest::newRow("UTF-16 beyond 8 bits amid a batch") << "aaaaaaaaaaaaaaaaaw" << 3000 << 12;
        QTest::newRow("empty texts") << "ae" << 3000 << 12;
        QTest::newRow("empty texts only") << "e" << 3000 << 12;
        // Where a run ends shows in which items the one wide text widens with it.
        QTest::newRow("long texts end runs by their characters")
            << QString(29, u'a') + u'w' << 100 << 40000;
    }
    void appendedTogetherAsOneByOne() {
        QFETCH(QString, kinds);
        QFETCH(int, count);
        QFETCH(int, length);
        // a: ASCII in 8 bits; l: 8-bit beyond ASCII; u: UTF-16 that 8 bits hold; w: UTF-16
        // beyond 8 bits; e: empty.
        QList<QByteArray> narrow;
        QStringList wide;
        QList<ItemText> texts;
        narrow.reserve(count);
        wide.reserve(count);
        for (int i = 0; i < count; ++i) {
            const QChar kind = kinds.at(i % kinds.size());
            QByteArray bytes;
            if (length >= 0) {
                bytes = QByteArray(length - 1, char('a' + i % 26)) + QByteArray::number(i);
            } else {
                bytes.resize(i % -length);
                for (qsizetype j = 0; j < bytes.size(); ++j)
                    bytes[j] = char('a' + (i + j) % 26);
            }
            if (kind == u'e')
                bytes.clear();
            if (kind == u'l' && !bytes.isEmpty())
                bytes[0] = '\xE9';
            narrow << bytes;
            QString text = QString::fromLatin1(bytes);
            if (kind == u'w')
                text[0] = QChar(0x20AC);
            wide << text;
            texts << (kind == u'a' || kind == u'l' || kind == u'e'
                          ? ItemText(QLatin1StringView(narrow.last()), kind != u'l')
                          : ItemText(wide.last()));
        }
        ListStore oneByOne;
        for (const ItemText& text : std::as_const(texts))
            oneByOne.append(text);
        ListStore together;
        ListStore::Snapshot between;
        // Batches of every size, across the ends of runs.
        int done = 0;
        for (const int batch : {1, 7, 1024, 1, 1500, 100000}) {
            const int n = std::min(batch, count - done);
            together.append(texts.constData() + done, texts.constData() + done + n);
            done += n;
            if (done == 8)
                between = together.snapshot();
        }
        QCOMPARE(together.count(), count);
        QCOMPARE(textsOf(together), wide);
        QCOMPARE(widthsOf(together), widthsOf(oneByOne));
        QVERIFY(together.snapshot().bytes() <= oneByOne.snapshot().bytes());
        ListStore restored;
        restored.restore(between);
        QCOMPARE(textsOf(restored), wide.mid(0, 8));
    }

    // Items of 65,536 characters end runs early (a run's buffer stays small); sorted adds
    // between them and removals read back as they went in.
    void longItemsReadBack() {
        ListStore store;
        QStringList expected;
        for (int i = 0; i < 60; ++i) {
            const QString text = QString(65536, QChar(u'a' + i % 26)) + QString::number(i);
            store.insertSorted(text);
            expected << text;
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const QString& x, const QString& y) { return sortsBefore(x, y); });
        QCOMPARE(textsOf(store), expected);
        store.remove({0, 17, 59});
        for (const int row : {59, 17, 0})
            expected.removeAt(row);
        QCOMPARE(textsOf(store), expected);
    }

    // A snapshot keeps the items and flags as they were through every kind of change, shares
    // the runs a change did not touch, and tells cheaply whether anything changed.
    void snapshotKeepsWhatWasAndSharesTheRest() {
        ListStore store;
        for (int i = 0; i < 5000; ++i)
            store.append(QStringLiteral("item%1").arg(i));
        store.setSelected(10, true);
        store.setSelected(4500, true);
        const ListStore::Snapshot before = store.snapshot();
        const QStringList texts = textsOf(store);

        QVERIFY(store.snapshot().sharesAllRuns(before));
        store.setSelected(10, true); // no change: nothing copied
        QVERIFY(store.snapshot().sharesAllRuns(before));

        store.setSelected(3000, true);
        const ListStore::Snapshot one = store.snapshot();
        QVERIFY(!one.sharesAllRuns(before));
        QVERIFY(!one.sameItems(before));
        // One run of 1,024 items was copied, the other four are shared.
        QVERIFY(one.bytesNotIn(before) > 0);
        QVERIFY(one.bytesNotIn(before) * 4 < one.bytes());

        store.setSelected(3000, false);
        QVERIFY(!store.snapshot().sharesAllRuns(before));
        QVERIFY(store.snapshot().sameItems(before));

        store.insertSorted(QStringLiteral("a"));
        store.remove({0, 1, 2048, 4999});
        store.append(QStringLiteral("\u20ac"));
        QVERIFY(!store.snapshot().sameItems(before));
        store.clear();
        QCOMPARE(textsOf(store), QStringList());

        store.restore(before);
        QCOMPARE(textsOf(store), texts);
        QCOMPARE(selectedOf(store), (QList<int>{10, 4500}));
        QVERIFY(store.snapshot().sharesAllRuns(before));
        // A change after the restore leaves the snapshot as it was.
        store.remove({10});
        store.setSelected(4000, true);
        ListStore other;
        other.restore(before);
        QCOMPARE(textsOf(other), texts);
        QCOMPARE(selectedOf(other), (QList<int>{10, 4500}));
    }

    // Every change advances the count, so an equal count proves an unchanged store; only a
    // single add into a run already there is told by row, as the snapshots would tell it.
    void changesCountEveryChange_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("addedRow"); // -1: not told as one add
        QTest::newRow("sorted add into the last run") << "insert sorted" << 2500;
        QTest::newRow("append") << "append" << 3000;
        QTest::newRow("append that starts a run") << "append full" << -1;
        QTest::newRow("sorted add that splits a run") << "insert sorted early" << -1;
        QTest::newRow("appends together") << "append batch" << -1;
        QTest::newRow("sorted adds together") << "insert sorted batch" << -1;
        QTest::newRow("flag set") << "select" << -1;
        QTest::newRow("removal") << "remove" << -1;
        QTest::newRow("clear") << "clear" << -1;
        QTest::newRow("restore") << "restore" << -1;
        QTest::newRow("two adds") << "two adds" << -1;
    }
    void changesCountEveryChange() {
        QFETCH(QString, change);
        QFETCH(int, addedRow);
        ListStore store;
        const int n = change == "append full" ? 2 * ListStore::MaxRun : 3000;
        for (int i = 0; i < n; ++i)
            store.append(QStringLiteral("item%1").arg(i, 5, 10, QChar(u'0')));
        const ListStore::Snapshot before = store.snapshot();
        const quint64 since = store.changes();
        store.setSelected(5, false); // no change
        QCOMPARE(store.changes(), since);
        const QString text = QStringLiteral("item02499x");
        const ItemText two[] = {ItemText(text), ItemText(text)};
        if (change == "insert sorted")
            QCOMPARE(store.insertSorted(text), 2500);
        else if (change == "insert sorted early")
            store.insertSorted(QStringLiteral("item00010x"));
        else if (change.startsWith("append") && change != "append batch")
            store.append(text);
        else if (change == "append batch")
            store.append(two, two + 1);
        else if (change == "insert sorted batch")
            store.insertSorted(two, two + 1);
        else if (change == "select")
            store.setSelected(5, true);
        else if (change == "remove")
            store.remove({7});
        else if (change == "clear")
            store.clear();
        else if (change == "restore")
            store.restore(before);
        else if (change == "two adds") {
            store.insertSorted(text);
            store.insertSorted(text);
        }
        QVERIFY(store.changes() != since);
        const std::optional<int> told = store.addedRowSince(since);
        QCOMPARE(told.value_or(-1), addedRow);
        if (told)
            QCOMPARE(store.snapshot().addedRowSince(before), told);
        // An earlier count tells nothing of the later changes.
        QVERIFY(!store.addedRowSince(since - 1));
    }

    // A sorted add into a run that a snapshot shares (the run is copied with the item in it)
    // reads back as the same add into a run held alone, texts, flags and widths alike, and the
    // snapshot keeps what it held.
    void sortedAddIntoASharedRun_data() {
        QTest::addColumn<QString>("added");
        QTest::addColumn<bool>("wideRun");
        QTest::newRow("ASCII in the middle") << QStringLiteral("item2500x") << false;
        QTest::newRow("first of a run") << QStringLiteral("item1") << false;
        QTest::newRow("8-bit beyond ASCII") << QStringLiteral("item3\u00e9") << false;
        QTest::newRow("beyond 8 bits widens the run") << QStringLiteral("item3\u20ac") << false;
        QTest::newRow("into a UTF-16 run") << QStringLiteral("item3\u00e9") << true;
    }
    void sortedAddIntoASharedRun() {
        QFETCH(QString, added);
        QFETCH(bool, wideRun);
        ListStore shared;
        ListStore alone;
        for (ListStore* store : {&shared, &alone}) {
            for (int i = 0; i < 3000; ++i)
                store->insertSorted(QStringLiteral("item%1").arg(i));
            if (wideRun)
                store->insertSorted(QStringLiteral("item3\u20ac"));
            for (const int row : {0, 100, 101, 1500, 2999})
                store->setSelected(row, true);
        }
        const ListStore::Snapshot before = shared.snapshot();
        const QStringList texts = textsOf(shared);
        const QList<int> flags = selectedOf(shared);
        const int row = shared.insertSorted(added);
        QCOMPARE(alone.insertSorted(added), row);
        QCOMPARE(textsOf(shared), textsOf(alone));
        QCOMPARE(selectedOf(shared), selectedOf(alone));
        QVERIFY(!shared.isSelected(row));
        QCOMPARE(widthsOf(shared), widthsOf(alone));
        ListStore restored;
        restored.restore(before);
        QCOMPARE(textsOf(restored), texts);
        QCOMPARE(selectedOf(restored), flags);
    }

    // However a text comes into a run that held only ASCII, it reads back as it went in: one
    // that 8 bits cannot hold is kept in UTF-16, and no text beyond ASCII is marked ASCII (a
    // save writes a text so marked as its bytes, unencoded).
    void textsKeepTheirWidthAndMark_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("kind");
        for (const char* how : {"appended", "appended together", "sorted add",
                                "sorted add into a shared run", "sorted add that splits the run"}) {
            for (const char* kind :
                 {"U+0100", "U+0100 alone", "U+00FF in UTF-16", "Latin-1 in 8 bits"})
                QTest::addRow("%s, %s", how, kind)
                    << QString::fromLatin1(how) << QString::fromLatin1(kind);
        }
    }
    void textsKeepTheirWidthAndMark() {
        QFETCH(QString, how);
        QFETCH(QString, kind);
        // Sorted into the middle of the run's items (10 of them, or 1,024 that a sorted add
        // splits), or appended after them.
        const QByteArray latin1 = "a00900\xE9\xC3\xA9";
        // Alone, U+0100 is all the bits its code units have: it sorts after the others.
        const QString text = kind == u"U+0100"             ? QStringLiteral("a00900\u0100")
                             : kind == u"U+0100 alone"     ? QStringLiteral("\u0100")
                             : kind == u"U+00FF in UTF-16" ? QStringLiteral("a00900\u00ff")
                                                           : QString::fromLatin1(latin1);
        const ItemText added = kind.startsWith(u"Latin-1") ? ItemText(QLatin1StringView(latin1))
                                                           : ItemText(QStringView(text));
        const bool splits = how.contains(u"splits");
        QStringList expected;
        for (int i = 0; i < (splits ? ListStore::MaxRun : 10); ++i)
            expected << QStringLiteral("a%1").arg(i * (splits ? 1 : 200), 5, 10, QLatin1Char('0'));
        QList<ItemText> all(expected.cbegin(), expected.cend());
        all << added;
        int row = int(expected.size());
        if (how.startsWith(u"sorted"))
            row = int(std::partition_point(
                          expected.cbegin(), expected.cend(),
                          [&](const QString& item) { return !sortsBefore(text, item); }) -
                      expected.cbegin());
        expected.insert(row, text);

        ListStore store;
        ListStore::Snapshot held;
        if (how == u"appended") {
            for (const ItemText& item : std::as_const(all))
                store.append(item);
        } else if (how == u"appended together") {
            store.append(all.constData(), all.constData() + all.size());
        } else {
            for (qsizetype i = 0; i + 1 < all.size(); ++i)
                store.insertSorted(all[i]);
            if (how.contains(u"shared"))
                held = store.snapshot();
            QCOMPARE(store.insertSorted(added), row);
        }
        QCOMPARE(textsOf(store), expected);
        for (int r = 0; r < store.count(); ++r) {
            if (store.text(r).isAscii())
                QVERIFY2(QtPrivate::isAscii(QStringView(expected[r])), qPrintable(expected[r]));
        }
        QCOMPARE(store.text(row).isWide(), kind.startsWith(u"U+0100"));
    }

    // The same items cut into runs at other places are the same items.
    void sameItemsAcrossDifferentRuns() {
        ListStore sortedAdds;
        ListStore appends;
        QStringList texts;
        for (int i = 0; i < 3000; ++i)
            texts << QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0'));
        for (qsizetype k = texts.size() - 1; k >= 0; --k)
            sortedAdds.insertSorted(texts.at(k));
        for (const QString& text : texts)
            appends.append(text);
        QVERIFY(!sortedAdds.snapshot().sharesAllRuns(appends.snapshot()));
        QVERIFY(sortedAdds.snapshot().sameItems(appends.snapshot()));
        appends.setSelected(2999, true);
        QVERIFY(!sortedAdds.snapshot().sameItems(appends.snapshot()));
    }

    // The search index keeps only hashes and confirms a hit against the item: it answers as a
    // scan of the items does, for texts of either width that fold alike or not.
    void indexedSearchAnswersAsAScan() {
        const QStringList items{"\u00c4pfel", "\u00b5m", "stra\u00dfe", "Kelvin",
                                "plain",      "PLAIN",   "\U0001D400x", "\u20ac"};
        MemoryListBox indexed(QStringLiteral("List6"), {.keepsSearchIndex = true});
        MemoryListBox scanned(QStringLiteral("List5"));
        for (const QString& item : items) {
            indexed.AddItem(item);
            scanned.AddItem(item);
        }
        const QStringList queries{"\u00e4PFEL",  "\u039cM", "STRASSE",
                                  "\u212aelvin", "plain",   "\U0001D400X",
                                  "\u20ac",      "missing", ""};
        for (const QString& query : queries) {
            for (const int start : {-1, 0, 4, 5}) {
                const auto from = static_cast<ListBox::Index>(start);
                QCOMPARE(indexed.FindStringExact(from, query),
                         scanned.FindStringExact(from, query));
            }
        }
        indexed.RemoveItem(0);
        scanned.RemoveItem(0);
        for (const QString& query : queries)
            QCOMPARE(indexed.FindStringExact(-1, query), scanned.FindStringExact(-1, query));
    }

    // A list's snapshot is its whole state; restoring it tells the listener and raises no
    // Click, and leaves no stale search index behind.
    void listRestoresItsWholeState() {
        MemoryListBox list(QStringLiteral("List6"), {.keepsSearchIndex = true});
        Heard heard;
        list.setListener(&heard);
        int clicks = 0;
        QObject::connect(&list, &ListBox::Click, [&] { ++clicks; });
        for (const char* text : {"b", "a", "c"})
            list.AddItem(QString::fromLatin1(text));
        list.setListIndex(1);
        list.SetHorizontalExtent(300);
        QCOMPARE(list.FindStringExact(-1, QStringLiteral("C")), 2);
        const ListSnapshot state = list.snapshot();
        QVERIFY(list.snapshot().sharesEverythingWith(state));

        list.Clear();
        list.AddItem(QStringLiteral("z"));
        list.SetHorizontalExtent(0);
        QCOMPARE(list.FindStringExact(-1, QStringLiteral("z")), 0);
        QVERIFY(!list.snapshot().sameStateAs(state));
        clicks = 0;
        heard.forget();

        list.restore(state);
        QCOMPARE(list.items(), (QStringList{"b", "a", "c"}));
        QCOMPARE(list.ListIndex(), 1);
        QCOMPARE(list.Text(), QStringLiteral("a"));
        QVERIFY(list.Selected(1));
        QCOMPARE(list.HorizontalExtent(), 300);
        QCOMPARE(list.FindStringExact(-1, QStringLiteral("z")), -1);
        QCOMPARE(list.FindStringExact(-1, QStringLiteral("C")), 2);
        QCOMPARE(clicks, 0);
        QCOMPARE(heard.clears, 1);
        QCOMPARE(heard.currents, 1);
        QCOMPARE(heard.extents, 1);
        QVERIFY(list.snapshot().sameStateAs(state));
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_ListStore)
#include "tst_liststore.moc"
