/*
 * Encodes the state of a filled window to bytes, decodes the bytes against a second window and
 * applies the result there. The two windows are then compared both as encoded bytes and item by
 * item. The remaining tests hand decode damaged or impossible input and expect an empty optional.
 * All windows are in memory, so no file is written.
 */
#include "formcopy.h"
#include "listhelpers.h"
#include "memorywindow.h"
#include "recoveryfile.h"

#include <QTest>

namespace quorvane::test {

namespace {

// The odd 123 milliseconds make a time kept only to the second fail the comparison in roundTrip.
const QDateTime written = QDateTime::fromMSecsSinceEpoch(1'798'000'000'123, Qt::UTC);

// A window with something in every list and text box: narrow and wide texts, selections in
// the list that selects several, current items, an extent, empty items.
void fill(MemoryWindow& w) {
    w.text(u"Text1"_qs).setText(u"typed ä"_qs);
    w.text(u"Text2"_qs).setText(QString());
    w.list(u"list1"_qs).AddItem(u"b"_qs);
    w.list(u"list1"_qs).AddItem(u"A"_qs);
    w.list(u"list1"_qs).AddItem(u"a"_qs);
    w.list(u"list1"_qs).setListIndex(1);
    MemoryListBox& many = w.list(u"List5"_qs);
    // Rows are counted from what the list already holds, so the selections below hit the new items
    // even if the window starts with some.
    const auto base = static_cast<ListBox::Index>(many.ListCount());
    // The clef lies outside the 16-bit range and takes two UTF-16 units, so lengths in units and
    // in characters differ.
    for (const QString& item : {u"one"_qs, u"ΟΔΟΣ"_qs, QString(), u"𝄞 clef"_qs})
        many.AddItem(item);
    many.setSelected(base + 1, true);
    many.setSelected(base + 3, true);
    // The current item is the empty one, which is not among those selected, so selection and
    // current item have to be kept apart.
    many.setListIndex(base + 2);
    // One character more than a 16-bit length can count.
    w.list(u"List7"_qs).AddItem(QString(65'536, u'x'));
    w.list(u"List7"_qs).SetHorizontalExtent(400);
}

// The fixed time leaves only the window's own state to differ, so equal bytes mean equal state as
// far as encode records it.
QByteArray stateOf(const Form& window) {
    return RecoveryFile::encode(window, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
}

} // namespace

class tst_RecoveryFile : public QObject {
    Q_OBJECT

private slots:
    // Everything comes back: items, selections, current items, extents, texts, the time; a
    // snapshot of the window writes the same bytes as the window.
    void roundTrip() {
        MemoryWindow saved;
        fill(saved);
        const QByteArray bytes = RecoveryFile::encode(saved.form, written);
        QCOMPARE(RecoveryFile::encode(FormCopy(saved.form), written), bytes);
        MemoryWindow restored;
        const std::optional<RecoveryState> state = RecoveryFile::decode(bytes, restored.form);
        // QVERIFY leaves the function on failure, so the optional is not dereferenced when empty.
        QVERIFY(state);
        QCOMPARE(state->written, written);
        RecoveryFile::apply(*state, restored.form);
        // This comparison cannot show something that encode itself leaves out; the direct checks
        // that follow can.
        QCOMPARE(stateOf(restored.form), stateOf(saved.form));
        QCOMPARE(itemsOf(restored.list(u"list1"_qs)), itemsOf(saved.list(u"list1"_qs)));
        QCOMPARE(restored.list(u"list1"_qs).List(1), saved.list(u"list1"_qs).List(1));
        QCOMPARE(restored.list(u"list1"_qs).ListIndex(), 1);
        const MemoryListBox& many = restored.list(u"List5"_qs);
        QCOMPARE(itemsOf(many), itemsOf(saved.list(u"List5"_qs)));
        QVERIFY(itemsOf(many).contains(u"𝄞 clef"_qs));
        for (ListBox::Index row = 0; row < many.ListCount(); ++row)
            QCOMPARE(many.Selected(row), saved.list(u"List5"_qs).Selected(row));
        // The clef was added last, at base + 3, and is selected; the current item, base + 2, is
        // therefore at the count less 2.
        QCOMPARE(many.Selected(many.ListCount() - 1), true);
        QCOMPARE(many.ListIndex(), many.ListCount() - 2);
        QCOMPARE(restored.list(u"List7"_qs).HorizontalExtent(), 400);
        QCOMPARE(restored.text(u"Text1"_qs).Text(), u"typed ä"_qs);
    }

    // A file that is not whole, not ours or not of this window gives nothing, never part of a
    // state.
    void damagedFileGivesNothing_data() {
        MemoryWindow w;
        fill(w);
        const QByteArray good = RecoveryFile::encode(w.form, written);
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << good.first(good.size() / 2);
        QTest::newRow("last byte missing") << good.chopped(1);
        QByteArray flipped = good;
        // Flipping one bit keeps the length, so a check of the size alone would not notice it.
        flipped[flipped.size() / 3] = char(flipped[flipped.size() / 3] ^ 0x20);
        QTest::newRow("one byte changed") << flipped;
        QTest::newRow("another magic") << QByteArray("Quorvane rollback journal 1\n") + good;
        QTest::newRow("garbage after it") << good + "x";
        // A whole, undamaged file of another form: it has to be refused for what it names, not for
        // its bytes.
        MemoryForm other(u"frmother"_qs);
        other.add<MemoryTextBox>(u"Text1"_qs, QString());
        other.addList(u"Elsewhere"_qs).AddItem(u"x"_qs);
        QTest::newRow("a list this window lacks") << RecoveryFile::encode(other, written);
    }
    void damagedFileGivesNothing() {
        QFETCH(QByteArray, bytes);
        MemoryWindow w;
        QVERIFY(!RecoveryFile::decode(bytes, w.form));
    }

    // A current item that the list cannot have is damage too, even under a good hash.
    void impossibleCurrentGivesNothing_data() {
        // The list has 2 items, so -1, 0 and 1 are possible; 2 and -2 are the nearest values
        // outside.
        QTest::addColumn<int>("current");
        QTest::newRow("past the end") << 2;
        QTest::newRow("below -1") << -2;
    }
    void impossibleCurrentGivesNothing() {
        QFETCH(int, current);
        // A list that reports what it is told, written by the same encoder.
        struct Told final : public ListBox {
            explicit Told(int current)
                : current(current) {}
            QString Name() const override { return u"List2"_qs; }
            Index ListCount() const override { return 2; }
            QString List(Index) const override { return u"x"_qs; }
            Index ListIndex() const override { return static_cast<Index>(current); }
            void setListIndex(Index) override {}
            bool Selected(Index) const override { return false; }
            void setSelected(Index, bool) override {}
            void AddItem(const QString&) override {}
            void RemoveItem(Index) override {}
            void Clear() override {}
            QString Text() const override { return {}; }
            void setText(const QString&) override {}
            const Settings& settings() const override { return kept; }
            Form* Parent() const override { return nullptr; }
            Index FindStringExact(Index, const QString&) override { return -1; }
            void SetHorizontalExtent(int) override {}
            int HorizontalExtent() const override { return 0; }
            void RemoveItems(const QList<Index>&) override {}
            int current;
            Settings kept;
        };
        // Declared before the form and so destroyed after it, which keeps the list alive as long
        // as the form it was added to.
        Told list(current);
        MemoryForm form(WindowDesign::formName());
        form.addExisting(list);
        MemoryWindow w;
        QVERIFY(RecoveryFile::decode(RecoveryFile::encode(form, written), w.form) == std::nullopt);
        // The counterpart: the same kind of list with a possible current item must decode, which
        // shows that the index alone caused the refusal above.
        Told fine(1);
        MemoryForm good(WindowDesign::formName());
        good.addExisting(fine);
        QVERIFY(RecoveryFile::decode(RecoveryFile::encode(good, written), w.form));
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_RecoveryFile)
#include "tst_recoveryfile.moc"
