// Loads that keep to their limits: a list takes its first 32,767 items and the load stops
// there, saying how many it left; a field longer than an item may be is not loaded; memory
// stays bounded whatever the file (read in pieces, to its end but not far past the size it had
// when opened); the text decodes the same in pieces as whole.

#include "childprocess.h"
#include "filehelpers.h"
#include "formstate.h"
#include "formstatefile.h"
#include "itemlimits.h"
#include "listfile.h"
#include "memoryform.h"
#include "noyield.h"
#include "pairedlistfile.h"
#include "textdecoder.h"

#include <fcntl.h>
#include <QDir>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::test {

namespace {

QByteArray numberedLines(int count, const QByteArray& format = "item %1") {
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QString::fromLatin1(format).arg(i).toLatin1() + "\r\n";
    return out;
}

QByteArray crlf(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& line : lines)
        out += line + "\r\n";
    return out;
}

enum class Loader { Dialog, TypedPath, Pairs };

LoadOutcome load(Loader loader, const QString& path, ListBox& left, ListBox& right) {
    NoYield none;
    switch (loader) {
    case Loader::Dialog:
        return ListTools::LoadList(path, left, none);
    case Loader::TypedPath:
        return ListTools::LoadListFromPath(path, left, none);
    case Loader::Pairs:
        return ListTools::LoadTwoLists(left, right, path);
    }
    return {};
}

// Replaces the form-state file with a FIFO after the existence test, before the open.
class SwappedForFifo final : public FormStateFile {
public:
    void open(const QString& path) override {
        QFile::remove(path);
        ::mkfifo(QFile::encodeName(path).constData(), 0600);
        FormStateFile::open(path);
    }
};

} // namespace

class tst_LoadLimits : public QObject {
    Q_OBJECT

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // 40,000 items: the first 32,767 in file order, and the outcome counts the 7,233 left.
    // Items already in the list count against its room.
    void fullList_data() {
        QTest::addColumn<int>("loader");
        QTest::addColumn<int>("already");
        for (const auto& [name, loader] : {std::pair{"load w/ com. dialog", Loader::Dialog},
                                           std::pair{"load with custom path", Loader::TypedPath},
                                           std::pair{"load to both", Loader::Pairs}}) {
            QTest::addRow("%s", name) << int(loader) << 0;
            QTest::addRow("%s, into 100 items", name) << int(loader) << 100;
        }
    }
    void fullList() {
        QFETCH(int, loader);
        QFETCH(int, already);
        const bool pairs = Loader(loader) == Loader::Pairs;
        writeBytes(path("big.lst"), numberedLines(40'000, pairs ? "left %1:right %1" : "item %1"));
        MemoryListBox left(QStringLiteral("List3"));
        MemoryListBox right(QStringLiteral("List4"));
        for (int i = 0; i < already; ++i) {
            left.AddItem(QStringLiteral("old"));
            right.AddItem(QStringLiteral("old"));
        }
        const LoadOutcome outcome = load(Loader(loader), path("big.lst"), left, right);
        QCOMPARE(left.ListCount(), ListBox::MaxCount);
        QCOMPARE(left.List(ListBox::MaxCount - 1),
                 QString::fromLatin1(pairs ? "left %1" : "item %1")
                     .arg(ListBox::MaxCount - 1 - already));
        if (pairs) {
            QCOMPARE(right.ListCount(), ListBox::MaxCount);
            QCOMPARE(right.List(already), QStringLiteral("right 0"));
        }
        const int left_ = 40'000 - (ListBox::MaxCount - already);
        QCOMPARE(outcome.notLoaded, left_);
        QVERIFY(outcome.countedAll);
        QVERIFY(outcome.listFull);
        QVERIFY(!outcome.tooLong);
        QCOMPARE(outcome.message(path("big.lst")),
                 QStringLiteral("%1 items were not loaded from %2: a list holds at most 32767 "
                                "items.")
                     .arg(left_)
                     .arg(path("big.lst")));
    }

    // Everything fits: nothing to say. Lines that give no pair are not items of a paired-list
    // file, so they are not counted as left out after the lists are full.
    void nothingLeftOut() {
        writeBytes(path("small.lst"), numberedLines(ListBox::MaxCount));
        MemoryListBox list(QStringLiteral("List2"));
        MemoryListBox other(QStringLiteral("List4"));
        const LoadOutcome outcome = load(Loader::TypedPath, path("small.lst"), list, other);
        QCOMPARE(outcome.notLoaded, 0);
        QCOMPARE(outcome.message(path("small.lst")), QString());

        writeBytes(path("pairs.txt"),
                   numberedLines(ListBox::MaxCount, "a%1:b") + crlf({"no pair", "x:y", "z"}));
        MemoryListBox left(QStringLiteral("List3"));
        const LoadOutcome pairs = load(Loader::Pairs, path("pairs.txt"), left, other);
        QCOMPARE(pairs.notLoaded, 1);
        QCOMPARE(pairs.message(path("pairs.txt")),
                 QStringLiteral("1 item was not loaded from %1: a list holds at most 32767 items.")
                     .arg(path("pairs.txt")));
    }

    // Past a full list the load reads on only so far to count; a file far longer (a sparse
    // stand-in for a file of gigabytes) is neither read to its end nor counted to it.
    void stopsReadingWhenFull() {
        const QByteArray lines = numberedLines(40'000);
        writeBytes(path("huge.lst"), lines);
        const qint64 size = CountAfterFullBytes * 4;
        QVERIFY(::truncate(QFile::encodeName(path("huge.lst")).constData(), size) == 0);
        MemoryListBox list(QStringLiteral("List2"));
        MemoryListBox other(QStringLiteral("List4"));
        const LoadOutcome outcome = load(Loader::TypedPath, path("huge.lst"), list, other);
        QCOMPARE(list.ListCount(), ListBox::MaxCount);
        QVERIFY(!outcome.countedAll);
        QCOMPARE(outcome.notLoaded, 40'000 - ListBox::MaxCount);
        QVERIFY(outcome.message(path("huge.lst"))
                    .startsWith(QStringLiteral("More than 7233 items were not loaded from ")));
    }

    // A field longer than an item may be is not loaded and is counted; the fields around it
    // load. One as long as allowed loads whole; so does one with a character of two code units
    // at the limit's edge.
    void tooLongField_data() {
        QTest::addColumn<int>("loader");
        QTest::addColumn<qsizetype>("length");
        QTest::addColumn<bool>("loaded");
        for (const auto& [name, loader] :
             {std::pair{"dialog", Loader::Dialog}, std::pair{"typed path", Loader::TypedPath},
              std::pair{"pairs", Loader::Pairs}}) {
            QTest::addRow("%s, at the limit", name) << int(loader) << MaxItemLength << true;
            QTest::addRow("%s, one over", name) << int(loader) << MaxItemLength + 1 << false;
            QTest::addRow("%s, 3 MB", name) << int(loader) << qsizetype(3 << 20) << false;
        }
    }
    void tooLongField() {
        QFETCH(int, loader);
        QFETCH(qsizetype, length);
        QFETCH(bool, loaded);
        const QByteArray field = "k:" + QByteArray(length - 2, 'v');
        writeBytes(path("long.lst"), crlf({"a:1", field, "b:2"}));
        MemoryListBox left(QStringLiteral("List3"));
        MemoryListBox right(QStringLiteral("List4"));
        const LoadOutcome outcome = load(Loader(loader), path("long.lst"), left, right);
        const bool pairs = Loader(loader) == Loader::Pairs;
        QStringList expected = pairs ? QStringList{"a", "b"} : QStringList{"a:1", "b:2"};
        if (loaded)
            expected.insert(1, pairs ? QStringLiteral("k") : QString::fromLatin1(field));
        QCOMPARE(itemsOf(left), expected);
        QCOMPARE(outcome.notLoaded, loaded ? 0 : 1);
        QCOMPARE(outcome.tooLong, !loaded);
        if (!loaded)
            QCOMPARE(outcome.message(path("long.lst")),
                     QStringLiteral("1 item was not loaded from %1: an item at most 65536 "
                                    "characters.")
                         .arg(path("long.lst")));
    }

    // A line without an end, far longer than an item: nothing is kept of it but its count.
    void endlessLine() {
        QFile file(path("endless.lst"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray block(1 << 20, 'x');
        for (int i = 0; i < 8; ++i)
            QCOMPARE(file.write(block), block.size());
        file.close();
        MemoryListBox list(QStringLiteral("List2"));
        MemoryListBox other(QStringLiteral("List4"));
        const LoadOutcome outcome = load(Loader::TypedPath, path("endless.lst"), list, other);
        QCOMPARE(list.ListCount(), 0);
        QCOMPARE(outcome.notLoaded, 1);
    }

    // A file that grows while it is read is read to its end, what was added too (how far past
    // its size at the open it may grow is tst_textsource's).
    void growingFile() {
        writeBytes(path("grows.lst"), numberedLines(10));
        MemoryListBox list(QStringLiteral("List2"));
        ScriptedYield yield;
        yield.action = [&](int call) {
            if (call > 1)
                return;
            QFile file(path("grows.lst"));
            QVERIFY(file.open(QIODevice::Append));
            file.write(numberedLines(10, "more %1"));
        };
        const LoadOutcome outcome = ListTools::LoadListFromPath(path("grows.lst"), list, yield);
        QCOMPARE(list.ListCount(), 20);
        QCOMPARE(list.List(19), QStringLiteral("more 9"));
        QCOMPARE(outcome.notLoaded, 0);
    }

    // The form-state file: a line longer than an item may be is reported and passed over; a
    // text box text of many lines that grows past it is reported and not set.
    void formStateTooLong_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        const QByteArray longLine(MaxItemLength + 1, 'z');
        const QByteArray half(MaxItemLength / 2, 'h');
        const QString outOfSpace = "Error in LoadFormState. Out of string space, Number=14";
        // Ignore leaves the line before as the current one, which adds it again.
        QTest::newRow("long item line")
            << crlf({"ListBox", "List3", "", "StartList", "a", longLine, "b", "EndList", "-1",
                     "|<->|"})
            << QStringList{outOfSpace} << QStringList{"a", "a", "b"} << "before";
        QTest::newRow("item line at the limit")
            << crlf({"ListBox", "List3", "", "StartList", longLine.left(MaxItemLength), "EndList",
                     "-1", "|<->|"})
            << QStringList{} << QStringList{QString(MaxItemLength, u'z')} << "before";
        // The limit counts characters, not bytes.
        QByteArray wideUtf8;
        for (qsizetype i = 0; i < MaxItemLength; ++i)
            wideUtf8 += "\xC3\xA9";
        QTest::newRow("UTF-8 item line of twice the limit in bytes, the limit in characters")
            << crlf({"ListBox", "List3", "", "StartList", wideUtf8, "EndList", "-1", "|<->|"})
            << QStringList{} << QStringList{QString(MaxItemLength, u'\u00E9')} << "before";
        QTest::newRow("UTF-8 item line one character over the limit")
            << crlf({"ListBox", "List3", "", "StartList", "a", wideUtf8 + "\xC3\xA9", "b",
                     "EndList", "-1", "|<->|"})
            << QStringList{outOfSpace} << QStringList{"a", "a", "b"} << "before";
        QTest::newRow("windows-1252 item line at the limit")
            << crlf({"ListBox", "List3", "", "StartList", QByteArray(MaxItemLength, '\x80'),
                     "EndList", "-1", "|<->|"})
            << QStringList{} << QStringList{QString(MaxItemLength, u'\u20AC')} << "before";
        QTest::newRow("windows-1252 item line one over the limit")
            << crlf({"ListBox", "List3", "", "StartList", "a",
                     QByteArray(MaxItemLength + 1, '\xE9'), "b", "EndList", "-1", "|<->|"})
            << QStringList{outOfSpace} << QStringList{"a", "a", "b"} << "before";
        QTest::newRow("text of lines beyond the limit")
            << crlf({"TextBox", "Text1", "StartText", half, half, half, "EndText", "|<->|"})
            << QStringList{outOfSpace} << QStringList{"kept"} << "before";
        QTest::newRow("text of lines up to the limit")
            << crlf({"TextBox", "Text1", "StartText", half.left(half.size() - 2), half, "EndText",
                     "|<->|"})
            << QStringList{} << QStringList{"kept"}
            << QString::fromLatin1(half.left(half.size() - 2) + "\r\n" + half);
    }
    void formStateTooLong() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, items);
        QFETCH(QString, text);
        writeBytes(path("frmmain.set"), file);
        MemoryForm form(QStringLiteral("frmmain"));
        MemoryTextBox& box = form.add<MemoryTextBox>(QStringLiteral("Text1"), "before");
        MemoryListBox& list = form.addList(QStringLiteral("List3"));
        list.AddItem(QStringLiteral("kept"));
        ScriptedMessageBox messages({}, MessageBox::Ignore);
        ListTools::LoadFormState(form, m_dir->path(), messages);
        QCOMPARE(messages.texts(), boxes);
        QCOMPARE(list.items(), items);
        QCOMPARE(box.Text(), text);
    }

    // A FIFO swapped in after the existence test neither hangs the load nor feeds it.
    void formStateFifoSwappedIn() {
        writeBytes(path("frmmain.set"),
                   crlf({"TextBox", "Text1", "StartText", "x", "EndText", "|<->|"}));
        const QStringList seen = runInChild({}, [&] {
            ::alarm(20); // a blocking open would hang here; the alarm ends the child
            MemoryForm form(QStringLiteral("frmmain"));
            form.add<MemoryTextBox>(QStringLiteral("Text1"), "before");
            SwappedForFifo file;
            ScriptedMessageBox messages({MessageBox::Abort});
            ListTools::LoadFormState(form, m_dir->path(), messages, file);
            return messages.texts();
        });
        QCOMPARE(seen, QStringList{"Error in LoadFormState. Path/File access error, Number=75"});
    }

    // Text decodes the same piece by piece as whole, wherever the pieces are cut; a byte that
    // is not UTF-8 in a file read as UTF-8 becomes its Windows-1252 character.
    void decodesInPieces_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("text");
        const int utf8 = int(TextCodec::Encoding::Utf8);
        const int cp1252 = int(TextCodec::Encoding::Windows1252);
        QTest::newRow("UTF-8 of 1 to 4 bytes")
            << QByteArray("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z") << utf8
            << QStringLiteral("a\u00E9\u20AC\U0001F600z");
        QTest::newRow("byte-order mark at the start only") << QByteArray("\xEF\xBB\xBF"
                                                                         "a\xEF\xBB\xBF")
                                                           << utf8 << QStringLiteral("a\uFEFF");
        QTest::newRow("stray byte in UTF-8")
            << QByteArray("\xC3\xA9\x80x") << utf8 << QStringLiteral("\u00E9\u20ACx");
        QTest::newRow("sequence cut short at the end")
            << QByteArray("ok\xE2\x82") << utf8 << QStringLiteral("ok\u00E2\u201A");
        QTest::newRow("Windows-1252")
            << QByteArray("\x80\xE9\x9F") << cp1252 << QStringLiteral("\u20AC\u00E9\u0178");
    }
    void decodesInPieces() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QFETCH(QString, text);
        QCOMPARE(TextCodec::decode(bytes, TextCodec::Encoding(encoding)), text);
        for (qsizetype piece = 1; piece <= 3; ++piece) {
            TextDecoder decoder{TextCodec::Encoding(encoding)};
            QString out;
            for (qsizetype at = 0; at < bytes.size(); at += piece)
                decoder.decode(QByteArrayView(bytes).sliced(at, std::min(piece, bytes.size() - at)),
                               out);
            decoder.finish(out);
            QCOMPARE(out, text);
        }
    }

    // Through a whole file, with characters across the reader's pieces: the encoding is decided
    // by the file's start, and a later stray byte is kept as its Windows-1252 character.
    void decodesFilesInPieces() {
        QByteArray bytes;
        QStringList expected;
        for (int i = 0; i < 30'000; ++i) {
            bytes += "\xC3\xA9t\xE2\x82\xAC" + QByteArray::number(i) + "\r\n";
            expected << QStringLiteral("\u00E9t\u20AC%1").arg(i);
        }
        writeBytes(path("utf8.lst"), bytes);
        MemoryListBox list(QStringLiteral("List2"));
        NoYield none;
        ListTools::LoadListFromPath(path("utf8.lst"), list, none);
        QVERIFY(list.items() == expected);

        QByteArray late(EncodingWindowBytes, 'a');
        late[0] = '\xC3';
        late[1] = '\xA9';
        late += "\r\nb\xFF"
                "c\r\n";
        writeBytes(path("late.lst"), late);
        MemoryListBox other(QStringLiteral("List2"));
        ListTools::LoadListFromPath(path("late.lst"), other, none);
        QCOMPARE(other.ListCount(), 1); // the first line is too long to load
        QCOMPARE(other.List(0), QStringLiteral("b\u00FF"
                                               "c"));
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_LoadLimits)
#include "tst_loadlimits.moc"
