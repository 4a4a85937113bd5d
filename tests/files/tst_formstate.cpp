/*
 * Saves the state of in-memory windows to disk, loads it back, and checks the exact bytes, the
 * controls and the error boxes. Most tests take one of two routes: save a window, wipe it, load
 * and compare; or write hand-made bytes and load those. A file object passed as the last argument
 * of a save or load replaces the plain one, to make chosen steps fail or to hand out lines
 * differently. The scripted message box supplies the answers to error boxes and keeps their texts,
 * so a test can check both what was reported and what followed from the answer.
 */
#include "failure.h"
#include "filebytes.h"
#include "formsnapshot.h"
#include "formstate.h"
#include "formstatefile.h"
#include "listtools.h"
#include "memoryform.h"
#include "memorywindow.h"
#include "messagebox.h"
#include "scriptedmessagebox.h"
#include "startcontents.h"
#include "textcodec.h"

#include <functional>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace quorvane::test {

namespace {

using ListTools::LoadFormState;
using ListTools::SaveFormState;

// The real file with chosen operations made to fail a number of times.
class FailingFile : public FormStateFile {
public:
    // The failure counters are budgets: each failing call takes one away, and at zero the call
    // goes through to the real file. With 1, the first try fails and a Retry succeeds; with 2, the
    // Retry fails too.
    int createFailures = 0;
    int readFailures = 0;
    int commitFailures = 0;
    int failingLineCall = 0; // 1-based count of writeLine calls, retries included
    // Calls from failingLineCall up to, but not including, failingLineCall + lineFailures fail.
    // With 3 and 2, calls 3 and 4 fail and call 5 passes; since a retry is a call of its own,
    // those can be three tries at one line.
    int lineFailures = 0;
    QString failingText; // its first textFailures writes fail
    int textFailures = 0;
    // Gets the 1-based number of the commit call and runs before the injected failure and the real
    // commit, so it can change the folder at the last moment.
    std::function<void(int)> beforeCommit;

    void create(const QString& path) override {
        // The decrement stands last in the condition and yields the old value, so a counter above
        // zero both throws and goes down by one, and a counter at zero is left alone. The throw
        // comes before the base call, so a failed create touches nothing on disk.
        if (createFailures > 0 && createFailures--)
            throw Failure(Failure::PathFileAccess);
        FormStateFile::create(path);
    }
    void writeLine(ItemText line) override {
        // Counted before the test below, so a call that fails counts as well and the first line is
        // call 1.
        ++m_lineCalls;
        if (failingLineCall > 0 && m_lineCalls >= failingLineCall &&
            m_lineCalls < failingLineCall + lineFailures)
            throw Failure(Failure::DiskFull);
        // Only a line equal to failingText as a whole uses up a failure, because the decrement is
        // reached last. While textFailures is 0 the default empty text matches nothing, so empty
        // lines are written as usual.
        if (textFailures > 0 && line == ItemText(failingText) && textFailures--)
            throw Failure(Failure::DiskFull);
        FormStateFile::writeLine(line);
    }
    // Line by line, so that each write can fail.
    void writeLines(const ItemText* first, const ItemText* last, int& written) override {
        // The caller's count goes up only after writeLine has returned. When a line throws,
        // written therefore counts the lines that are done and first + that number (for a count
        // begun at 0) is the line that failed, which is what Retry and Ignore need to know.
        for (; first != last; ++first, ++written)
            writeLine(*first);
    }
    void commit() override {
        // The hook runs ahead of the failure test, so it sees a commit that is about to fail too.
        // The call number is counted here and so moves only while a hook is set.
        if (beforeCommit)
            beforeCommit(++m_commitCalls);
        if (commitFailures > 0 && commitFailures--)
            throw Failure(Failure::DeviceIo);
        FormStateFile::commit();
    }
    void open(const QString& path) override {
        // A failure here leaves the base file unopened. A load that goes on after Ignore then
        // meets an error at its reads, which loadOpenFails counts.
        if (readFailures > 0 && readFailures--)
            throw Failure(Failure::PermissionDenied);
        FormStateFile::open(path);
    }

private:
    // Counts lines that arrive through writeLines as well, since that method passes them on to
    // writeLine one by one.
    int m_lineCalls = 0;
    int m_commitCalls = 0;
};

// The real file, each line handed on one at a time from one buffer of its own that the next
// line overwrites: lines in place that do not lie in the reader's bytes.
class LinesElsewhere : public FormStateFile {
public:
    // Room for 65,536 bytes up front: resizing to shorter lines keeps the same storage, so a line
    // overwrites the one before it in place. Code that kept a view of an earlier line would then
    // see the later text.
    LinesElsewhere() { m_line.reserve(1 << 16); }
    ItemText readLineView() override {
        const ItemText line = FormStateFile::readLineView();
        // The buffer holds one byte for a character, so a wide line cannot go through it and is
        // handed on as the base class gave it.
        if (line.isWide())
            return line;
        // The size is set before the copy, as copy_n writes into storage that must already be
        // there. The ASCII flag is taken from the original line, so the copy differs from it only
        // in where its bytes lie.
        m_line.resize(line.size());
        std::copy_n(line.latin1().data(), line.size(), m_line.data());
        return ItemText(QLatin1StringView(m_line), line.isAscii());
    }
    // Hands over no lines in bulk, which leaves readLineView above to supply them one at a time.
    int readLineViews(ItemText*, int, ItemText) override { return 0; }

private:
    QByteArray m_line;
};

// Ends the last line with CR LF too. An element that has line breaks inside it comes out as
// several lines of the file. The encoding is UTF-8, which for ASCII text gives the same bytes as
// Windows-1252.
QByteArray crlfLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

// The empty third line is the list's Text line, and -1 stands for no current item. With "List10"
// and the one item x the lines are ListBox, List10, an empty line, StartList, x, EndList, -1 and
// the separator.
QStringList listRecord(const QString& name, const QStringList& items) {
    return QStringList{"ListBox", name, "", "StartList"} + items +
           QStringList{"EndList", "-1", "|<->|"};
}

// The text is one element whatever breaks it holds, so a text of two lines takes two lines of the
// file between StartText and EndText.
QStringList textRecord(const QString& name, const QString& text) {
    return {"TextBox", name, "StartText", text, "EndText", "|<->|"};
}

// Everything a load could bring back, taken away.
void scramble(MemoryWindow& main) {
    // Lists are emptied and text boxes get a text that no test saves, so a control that the load
    // passed over shows up when snapshots are compared.
    ListTools::ClearAllLists(main.form);
    for (Control* control : main.form.controls()) {
        if (auto* box = control->as<TextBox>())
            box->setText(QStringLiteral("scrambled"));
    }
}

// A window with one control of every other kind, one the routines skip, and two controls of
// the same name.
struct SmallForm {
    // The body runs after all the members below are made, so combo already refers to the control
    // inside form.
    SmallForm() {
        combo.setText(QStringLiteral("typed"));
        combo.AddItem(QStringLiteral("x"));
        combo.AddItem(QStringLiteral("y"));
    }
    // form has to stay the first member: the references below are set by calling add on it, and
    // members are made in the order they are declared. That order is also the order of the records
    // in the saved file.
    MemoryForm form{QStringLiteral("frmsmall")};
    MemoryCheckBox& check = form.add<MemoryCheckBox>(QStringLiteral("Check1"), 1);
    PlainControl& label = form.add<PlainControl>(QStringLiteral("Label1"));
    MemoryOptionButton& option = form.add<MemoryOptionButton>(QStringLiteral("Option1"), true);
    MemoryComboBox& combo = form.add<MemoryComboBox>(QStringLiteral("Combo1"));
    // The two boxes differ only in their text, so a test can tell which of them a record named
    // Twin was saved from and which one it was loaded into.
    MemoryTextBox& firstTwin =
        form.add<MemoryTextBox>(QStringLiteral("Twin"), QStringLiteral("first"));
    MemoryTextBox& lastTwin =
        form.add<MemoryTextBox>(QStringLiteral("Twin"), QStringLiteral("second"));
};

} // namespace

// Qt Test runs every private slot as a test; a slot ending in _data fills the table whose rows the
// slot of the same name fetches. init runs before each test and each row, so no row sees a file
// that another one left.
class tst_FormState : public QObject {
    Q_OBJECT

    QString path() const { return m_dir->path() + QStringLiteral("/frmmain.set"); }
    QString dir() const { return m_dir->path(); }

    // Not a line that a save could produce as a whole file, so after a failed save these bytes
    // prove that the earlier file was kept.
    static constexpr const char* oldState = "old state\r\n";
    // Saves form without a failure and answers the bytes, then puts an older state in their
    // place, for a failing save to keep or replace.
    QByteArray completeStateOverOld(const Form& form) const {
        // A message box of its own, so that the messages a test checks come from the failing save
        // alone.
        ScriptedMessageBox quiet;
        SaveFormState(form, dir(), quiet);
        // Must be read before the next line puts the old state in its place, as both use the same
        // path.
        const QByteArray complete = readBytes(path());
        writeBytes(path(), oldState);
        return complete;
    }

    // Replacing the pointer in init destroys the previous QTemporaryDir, which deletes its folder
    // with everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        // When this fails, Qt Test does not go on to the test itself, so no test works with a
        // folder that was not made.
        QVERIFY(m_dir->isValid());
    }

    void pathIsDirectoryAndWindowName() {
        MemoryWindow main;
        QCOMPARE(ListTools::formStatePath(main.form, QStringLiteral("/opt/q")),
                 QStringLiteral("/opt/q/frmmain.set"));
    }

    void saveAtStartup() {
        MemoryWindow main;
        ScriptedMessageBox messages;
        SaveFormState(main.form, dir(), messages);
        QVERIFY(messages.texts().isEmpty());

        const QByteArray bytes = readBytes(path());
        // The start is spelled out byte by byte, so the order List10, List9, List8 and the shape
        // of a list record are checked without help from the window's table or the helpers used
        // further down.
        QVERIFY(bytes.startsWith("ListBox\r\nList10\r\n\r\nStartList\r\nEndList\r\n-1\r\n|<->|\r\n"
                                 "ListBox\r\nList9\r\n\r\nStartList\r\nEndList\r\n-1\r\n|<->|\r\n"
                                 "ListBox\r\nList8\r\n\r\nStartList\r\n0\r\n1\r\n2\r\nwhuzup\r\n"
                                 "EndList\r\n-1\r\n|<->|\r\n"));
        // Every list and text box in creation order, as the window's table has them.
        QStringList expected;
        // Kinds other than list and text box add nothing to expected. The comparison below covers
        // the whole file, so a record for another kind of control, or one out of order, fails the
        // test.
        for (const ControlDesign& design : WindowDesign::controls()) {
            if (design.kind == ControlDesign::Kind::ListBox)
                expected += listRecord(design.name, WindowDesign::itemsAfterLoad(design));
            if (design.kind == ControlDesign::Kind::TextBox)
                expected += textRecord(design.name, design.caption);
        }
        QCOMPARE(bytes, crlfLines(expected));
    }

    void otherKindsAndSharedNames() {
        SmallForm small;
        ScriptedMessageBox messages;
        SaveFormState(small.form, dir(), messages);
        // Each kind has a layout of its own: the check box value has a blank in front, the option
        // button is written as a word, and the combo box has its text before StartList and no
        // index line after EndList. Label1 gets no record.
        QCOMPARE(
            readBytes(dir() + QStringLiteral("/frmsmall.set")),
            crlfLines({"CheckBox",  "Check1", " 1",       "|<->|",  "OptionButton", "Option1",
                       "True",      "|<->|",  "ComboBox", "Combo1", "typed",        "StartList",
                       "x",         "y",      "EndList",  "|<->|",  "TextBox",      "Twin",
                       "StartText", "first",  "EndText",  "|<->|",  "TextBox",      "Twin",
                       "StartText", "second", "EndText",  "|<->|"}));

        MemoryCheckBox& check = small.check;
        MemoryOptionButton& option = small.option;
        MemoryTextBox& firstTwin = small.firstTwin;
        MemoryTextBox& lastTwin = small.lastTwin;
        // Every value is moved off what was saved, so that the checks after the load cannot pass
        // on values that were simply still there.
        check.setValue(QStringLiteral("2"));
        option.setValue(QStringLiteral("False"));
        small.combo.Clear();
        small.combo.setText({});
        firstTwin.setText(QStringLiteral("changed"));
        lastTwin.setText(QStringLiteral("changed"));

        LoadFormState(small.form, dir(), messages);
        // The same message box served the save above, so this covers both routines.
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(check.state(), 1);
        QVERIFY(option.isOn());
        QCOMPARE(small.combo.Text(), QStringLiteral("typed"));
        QCOMPARE(small.combo.ListCount(), 2);
        // Both records named Twin go to the last control of that name, the later one last.
        QCOMPARE(firstTwin.Text(), QStringLiteral("changed"));
        QCOMPARE(lastTwin.Text(), QStringLiteral("second"));
    }

    void loadWithoutFile_data() {
        QTest::addColumn<int>("setup");
        QTest::newRow("no file") << 0;
        QTest::newRow("folder at the file's path") << 1;
        QTest::newRow("directory is a file") << 2;
        QTest::newRow("missing directory") << 3;
    }
    // In each setup no regular file can be read at the state file's path. The load has to treat
    // them alike: it leaves the controls as they are and shows no error box.
    void loadWithoutFile() {
        QFETCH(int, setup);
        QString directory = dir();
        if (setup == 1)
            QVERIFY(QDir(dir()).mkdir(QStringLiteral("frmmain.set")));
        // The folder given is itself a regular file, so the path below it cannot exist. It holds a
        // valid record for Text1, which would show in the snapshot if the load read the wrong
        // path.
        if (setup == 2) {
            directory = dir() + QStringLiteral("/plain");
            writeBytes(directory, crlfLines(textRecord("Text1", "never read")));
        }
        if (setup == 3)
            directory = dir() + QStringLiteral("/missing");

        MemoryWindow main;
        // With the lists empty before the snapshot is taken, a load that filled in items from
        // anywhere would be noticed.
        ListTools::ClearAllLists(main.form);
        const QStringList before = snapshot(main.form);
        ScriptedMessageBox messages;
        LoadFormState(main.form, directory, messages);
        QCOMPARE(snapshot(main.form), before);
        QVERIFY(messages.texts().isEmpty());
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("textBytes");
        QTest::newRow("line breaks inside")
            << QStringLiteral("a\r\n\r\nb\r\n") << QByteArray("a\r\n\r\nb\r\n");
        QTest::newRow("lone LF stays in the line") << QStringLiteral("x\ny") << QByteArray("x\ny");
        // Both characters exist in Windows-1252, so the file holds one byte for each of them: E9
        // for é and 80 for the euro sign.
        QTest::newRow("windows-1252") << QStringLiteral("café €") << QByteArray("caf\xE9 \x80");
        // One character that Windows-1252 lacks turns the whole file into UTF-8. The euro sign, a
        // single byte in the row above, therefore takes the three bytes E2 82 AC here.
        QTest::newRow("beyond windows-1252, as UTF-8")
            << QStringLiteral("ж €") << QByteArray("\xD0\xB6 \xE2\x82\xAC");
    }
    void roundTrip() {
        QFETCH(QString, text);
        QFETCH(QByteArray, textBytes);
        MemoryWindow main;
        main.text(QStringLiteral("Text3")).setText(text);
        main.list(QStringLiteral("List2")).setListIndex(2);
        main.list(QStringLiteral("List5")).setListIndex(1);
        main.list(QStringLiteral("List7")).setListIndex(8);
        ListTools::add1(main.list(QStringLiteral("List9")));
        // The same text is also a list item, so the encoding is tried in both kinds of record. A
        // text with breaks does not survive as an item, which is why the comparison at the end
        // depends on the row.
        main.list(QStringLiteral("List9")).AddItem(text);
        main.list(QStringLiteral("list1")).AddItem(QStringLiteral("add to list"));
        main.list(QStringLiteral("list1")).setListIndex(10);
        const QStringList saved = snapshot(main.form);

        ScriptedMessageBox messages;
        SaveFormState(main.form, dir(), messages);
        QVERIFY(readBytes(path()).contains("StartText\r\n" + textBytes + "\r\nEndText"));
        scramble(main);
        LoadFormState(main.form, dir(), messages);
        QVERIFY(messages.texts().isEmpty());
        // An item with breaks is read back as several items, with empty lines dropped:
        // "a\r\n\r\nb\r\n" returns as a and b. List9 then differs from what was saved, so only the
        // text box is compared for that row.
        if (!text.contains(QLatin1Char('\r')))
            QCOMPARE(snapshot(main.form), saved);
        else
            QCOMPARE(main.text(QStringLiteral("Text3")).Text(), text);
    }

    // The lines of a save are encoded piece by piece; the bytes are those of their whole text,
    // for every length and wherever a character outside ASCII stands (one that Windows-1252
    // holds, one it lacks, one whose low byte is ASCII, one at or above U+8000).
    void linesEncodeAsTheirWholeText_data() {
        QTest::addColumn<QChar>("other");
        QTest::newRow("in Windows-1252") << QChar(0x00E9);
        QTest::newRow("outside it") << QChar(0x0101);
        // The low byte of U+4E41 is 0x41, the letter A. Code that looked only at low bytes would
        // take this character for ASCII and write an A.
        QTest::newRow("low byte ASCII") << QChar(0x4E41);
        // The top bit is set from here on, so the value is negative when read as a signed 16-bit
        // number. A signed comparison against an upper limit would let it pass as small.
        QTest::newRow("at U+8000") << QChar(0x8000);
        QTest::newRow("Hangul, high bit set") << QChar(0xD55C);
    }
    void linesEncodeAsTheirWholeText() {
        QFETCH(QChar, other);
        // Lengths 0 to 40 leave every possible remainder after steps of 8 or 16 characters, so
        // both the whole steps and the leftovers of a block-wise encoder are met. The characters
        // run from ! to ~ and hold no line end.
        for (int length = 0; length <= 40; ++length) {
            QString ascii;
            for (int k = 0; k < length; ++k)
                ascii += QChar(u'!' + (k * 7) % 94);
            QStringList lines{QStringLiteral("ListBox"), ascii, QString()};
            // The encoding of the joined text is the yardstick. The added CR LF is needed because
            // encodeLines ends the last line as well.
            QCOMPARE(TextCodec::encodeLines(lines),
                     TextCodec::encodeText(lines.join("\r\n") + "\r\n"));
            // One character outside ASCII is moved through every position, with a plain line
            // before and after it, so it is met at the start, inside and at the end of a block.
            for (int at = 0; at < length; ++at) {
                QString line = ascii;
                line[at] = other;
                lines = QStringList{ascii, line, ascii};
                QCOMPARE(TextCodec::encodeLines(lines),
                         TextCodec::encodeText(lines.join("\r\n") + "\r\n"));
            }
        }
    }

    // A list's items are written a stretch of its store at a time: every length, an empty
    // item, the end of a run and a line outside ASCII give the lines of their whole texts. A
    // large list's lines go ahead into the file in pieces while the rest are made; a line
    // outside ASCII after that still gives the whole text's encoding.
    void listItemsSavedAsTheirLines_data() {
        QTest::addColumn<QString>("odd");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width"); // items up to this long, less one
        QTest::newRow("all ASCII") << QString() << 0 << 2000 << 41;
        QTest::newRow("Windows-1252 at the start") << QStringLiteral("café") << 0 << 2000 << 41;
        QTest::newRow("beyond Windows-1252 in the middle")
            << QStringLiteral("жж") << 700 << 2000 << 41;
        // Item 1500 lies beyond the first 1024 items, the stretch length that the rows of
        // itemLineFails are chosen around, so the first stretch is pure ASCII.
        QTest::newRow("Windows-1252 in the second run")
            << QStringLiteral("é") << 1500 << 2000 << 41;
        QTest::newRow("all ASCII, in many pieces")
            << QString() << 0 << int(ListBox::MaxCount) << 101;
        // Items here average 20 characters and a CR LF, so about 660,000 bytes of ASCII come
        // before item 30,000. They have to stay right when the character outside ASCII turns up.
        QTest::newRow("Windows-1252 after pieces went ahead")
            << QStringLiteral("é") << 30000 << int(ListBox::MaxCount) << 41;
        // With an average of 50 characters and a CR LF, about 1.6 million bytes come before item
        // 32,000, and then the text has to become UTF-8.
        QTest::newRow("beyond Windows-1252 after pieces were synced ahead")
            << QStringLiteral("жж") << 32000 << int(ListBox::MaxCount) << 101;
    }
    void listItemsSavedAsTheirLines() {
        QFETCH(QString, odd);
        QFETCH(int, at);
        QFETCH(int, count);
        QFETCH(int, width);
        MemoryWindow main;
        ListBox& list = main.list(QStringLiteral("List2"));
        list.Clear();
        // The rest of the file, around a list of one marker item.
        list.AddItem(QStringLiteral("marker"));
        ScriptedMessageBox messages;
        SaveFormState(main.form, dir(), messages);
        const QByteArray around = readBytes(path());
        const QByteArray marker = "\r\nStartList\r\nmarker\r\nEndList\r\n";
        // The replacement at the end changes every match, so the marker must stand in the file
        // exactly once for the expected bytes to be right.
        QCOMPARE(around.count(marker), 1);
        list.Clear();
        QStringList items;
        // Item k has k * 13 % width characters: item 0 is empty, item 1 has 13, item 4 has 52 % 41
        // = 11 when width is 41. Every multiple of width gives another empty item, so empty ones
        // are spread through the list.
        for (int k = 0; k < count; ++k) {
            QString item;
            for (int c = 0; c < (k * 13) % width; ++c)
                item += QChar(u'!' + (k + c * 7) % 94);
            items << (k == at && !odd.isEmpty() ? odd : item);
        }
        for (const QString& item : std::as_const(items))
            list.AddItem(item);
        SaveFormState(main.form, dir(), messages);
        QVERIFY(messages.texts().isEmpty());
        // The items can be encoded apart from the rest as long as the lines around them are ASCII,
        // since those have the same bytes in Windows-1252 and in UTF-8.
        const QByteArray expected = "\r\nStartList\r\n" +
                                    TextCodec::encodeText(items.join("\r\n") + "\r\n") +
                                    "EndList\r\n";
        // Works on a copy because replace changes the array it is called on.
        QVERIFY(readBytes(path()) == QByteArray(around).replace(marker, expected));
    }

    void twoSavesAreIdentical() {
        MemoryWindow main;
        main.text(QStringLiteral("Text4")).setText(QStringLiteral("é\r\n"));
        main.list(QStringLiteral("List8")).setListIndex(3);
        ScriptedMessageBox messages;
        SaveFormState(main.form, dir(), messages);
        const QByteArray first = readBytes(path());
        SaveFormState(main.form, dir(), messages);
        QCOMPARE(readBytes(path()), first);
        // Hidden files are listed too, so a temporary file left beside the state file by either
        // save would be seen.
        QCOMPARE(QDir(dir()).entryList(QDir::Files | QDir::Hidden), QStringList{"frmmain.set"});
    }

    void textLosses_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("leading break lost") << "\r\nx"
                                            << "x";
        QTest::newRow("leading empty lines lost") << "\r\n\r\nx\r\n\r\ny"
                                                  << "x\r\n\r\ny";
        QTest::newRow("empty lines after the first kept") << "a\r\n\r\nb"
                                                          << "a\r\n\r\nb";
        // The text is written as x and an empty line before EndText. Once a line with content has
        // been read, empty lines count, and this one brings the final break back.
        QTest::newRow("trailing break kept") << "x\r\n"
                                             << "x\r\n";
        // Written as three empty lines. Empty lines before the first one with content are dropped
        // on loading, and here no other line follows, so the text ends up empty.
        QTest::newRow("only breaks") << "\r\n\r\n"
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void textLosses() {
        QFETCH(QString, saved);
        QFETCH(QString, loaded);
        MemoryWindow main;
        main.text(QStringLiteral("Text5")).setText(saved);
        ScriptedMessageBox messages;
        SaveFormState(main.form, dir(), messages);
        scramble(main);
        LoadFormState(main.form, dir(), messages);
        QCOMPARE(main.text(QStringLiteral("Text5")).Text(), loaded);
        // The records after it are still read.
        QCOMPARE(main.list(QStringLiteral("List6")).ListCount(), 1);
        QVERIFY(messages.texts().isEmpty());
    }

    void emptyItemLost_data() {
        QTest::addColumn<int>("savedIndex");
        QTest::addColumn<int>("loadedIndex");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("no current item") << -1 << -1 << QStringList{};
        // The items a, empty, b come back as a, b. The index is restored as the plain number 1,
        // which named the empty item when it was saved and names b now.
        QTest::newRow("index now names the next item") << 1 << 1 << QStringList{};
        // b was item 2 when saved, but the highest index of the two items left is 1. The value is
        // refused, the list stays without a current item, and the box is answered with Ignore.
        QTest::newRow("index now past the end, reported")
            << 2 << -1 << QStringList{"Error in LoadFormState. Invalid property value, Number=380"};
    }
    void emptyItemLost() {
        QFETCH(int, savedIndex);
        QFETCH(int, loadedIndex);
        QFETCH(QStringList, boxes);
        MemoryWindow main;
        MemoryListBox& list = main.list(QStringLiteral("List9"));
        for (const char* item : {"a", "", "b"})
            list.AddItem(QString::fromLatin1(item));
        list.setListIndex(static_cast<ListBox::Index>(savedIndex));
        ScriptedMessageBox messages({MessageBox::Ignore});
        SaveFormState(main.form, dir(), messages);
        scramble(main);
        LoadFormState(main.form, dir(), messages);
        QCOMPARE(list.items(), QStringList({"a", "b"}));
        QCOMPARE(int(list.ListIndex()), loadedIndex);
        QCOMPARE(messages.texts(), boxes);
        // Ignore goes on: the list after it is loaded.
        QCOMPARE(main.list(QStringLiteral("List8")).ListCount(), 4);
    }

    void markersInsideRecords() {
        MemoryWindow main;
        // The loader takes the EndText inside the text for the end of it, so the text is just
        // "one". The line "two" and the real EndText are passed over on the way to the separator.
        main.text(QStringLiteral("Text5")).setText(QStringLiteral("one\r\nEndText\r\ntwo"));
        MemoryListBox& list8 = main.list(QStringLiteral("List8"));
        list8.Clear();
        // Reading stops at the EndList item, and the item 1 becomes the index line. What remains,
        // c, the real EndList and the real index line, is passed over up to the separator.
        for (const char* item : {"a", "b", "EndList", "1", "c"})
            list8.AddItem(QString::fromLatin1(item));
        // While items are read for a list that exists, only EndList ends them, so the separator
        // text is an item like any other. In recordsPassedOver, where no control has the record's
        // name, the same line ends the record.
        main.list(QStringLiteral("List9")).AddItem(QStringLiteral("|<->|"));
        ScriptedMessageBox messages;
        SaveFormState(main.form, dir(), messages);
        scramble(main);
        LoadFormState(main.form, dir(), messages);
        QVERIFY(messages.texts().isEmpty());

        QCOMPARE(main.text(QStringLiteral("Text5")).Text(), QStringLiteral("one"));
        // "EndList" ends the items; the item after it is read as the index line.
        QCOMPARE(list8.items(), QStringList({"a", "b"}));
        QCOMPARE(list8.ListIndex(), 1);
        QCOMPARE(main.list(QStringLiteral("List9")).items(), QStringList{"|<->|"});
        // Every record after them is read as usual.
        QCOMPARE(main.list(QStringLiteral("List7")).ListCount(), 9);
        QCOMPARE(main.list(QStringLiteral("List6")).items(), QStringList{"drag n droped"});
        QCOMPARE(main.text(QStringLiteral("Text1")).Text(), QStringLiteral("add to list"));
    }

    void recordsPassedOver() {
        MemoryWindow main;
        const QStringList before = snapshot(main.form);
        // A record without a matching control is skipped up to the first separator line, here one
        // of its items. The TextBox lines after it are then read as a record of their own and do
        // change Text1. The leftover EndList and -1 are taken as an unknown kind and name and
        // skipped in turn.
        writeBytes(path(), crlfLines(QStringList{
                               // no control of that name; its separator item ends it early
                               "ListBox", "Nobody", "", "StartList", "x", "|<->|", "TextBox",
                               "Text1", "StartText", "from inside an item", "EndText", "|<->|",
                               "EndList", "-1", "|<->|",
                               // an unknown kind, and a kind that is not the control's
                               "Slider", "Text2", "StartText", "no", "EndText", "|<->|", "ListBox",
                               "Text3", "", "StartList", "no", "EndList", "0", "|<->|", "TextBox",
                               "List2", "StartText", "no", "EndText", "|<->|", "TextBox", "text4",
                               "StartText", "names match with case", "EndText", "|<->|", "TextBox",
                               "Text5", "StartText", "loaded", "EndText", "|<->|"}));
        ScriptedMessageBox messages;
        LoadFormState(main.form, dir(), messages);
        QVERIFY(messages.texts().isEmpty());

        // Starts from the untouched window and changes just two texts, so a value taken from one
        // of the mismatched records would make the comparison fail.
        QStringList expected = before;
        expected.replaceInStrings(QStringLiteral("Text1:text=add to list"),
                                  QStringLiteral("Text1:text=from inside an item"));
        expected.replaceInStrings(
            QStringLiteral("Text5:text=search top list for a string to add to bottom"),
            QStringLiteral("Text5:text=loaded"));
        QCOMPARE(snapshot(main.form), expected);
    }

    void lineEndsAndBytesOnReading_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("text");
        QTest::newRow("lone CR ends a line, lone LF does not, last line unended")
            << QByteArray("TextBox\rText1\r\nStartText\rline\nwith LF\rEndText\r|<->|")
            << QStringLiteral("line\nwith LF");
        QTest::newRow("CR LF after CR LF is an empty line")
            << QByteArray("TextBox\r\nText1\r\nStartText\r\na\r\n\r\nb\r\nEndText\r\n|<->|\r\n")
            << QStringLiteral("a\r\n\r\nb");
        QTest::newRow("windows-1252 bytes")
            << QByteArray("TextBox\r\nText1\r\nStartText\r\ncaf\xE9 \x80\r\nEndText\r\n|<->|\r\n")
            << QStringLiteral("café €");
        QTest::newRow("UTF-8 bytes")
            << QByteArray("TextBox\r\nText1\r\nStartText\r\ncaf\xC3\xA9\r\nEndText\r\n|<->|\r\n")
            << QStringLiteral("café");
        // Plain ASCII is checked and decoded by whole words; what follows it must not move.
        for (const int ascii : {3, 7, 8, 16}) {
            // The lengths stand for less than a word of eight bytes, one byte short of it, exactly
            // one and exactly two, so the first byte outside ASCII falls on different places in a
            // word.
            const QByteArray run(ascii, 'a');
            const QString text = QString::fromLatin1(run);
            const auto record = [](const QByteArray& line) {
                return "TextBox\r\nText1\r\nStartText\r\n" + line + "\r\nEndText\r\n|<->|\r\n";
            };
            // The literal is split after \x80 because b is a hexadecimal digit: written together,
            // the escape would go on into the letters.
            QTest::addRow("windows-1252 byte after %d ASCII", ascii)
                << record(run + "\x80" + "bbbbbbbbb") << text + u'€' + "bbbbbbbbb";
            QTest::addRow("UTF-8 after %d ASCII", ascii)
                << record(run + "\xC3\xA9" + run + "\xE2\x82\xAC") << text + u'é' + text + u'€';
            // C3 has to be followed by a byte from 80 to BF, and an opening bracket is not one.
            // That makes the whole file Windows-1252, so even the valid pair C3 A9 before it is
            // read as two characters.
            QTest::addRow("UTF-8 cut short after %d ASCII", ascii)
                << record(run + "\xC3\xA9" + run + "\xC3(") << text + "Ã©" + text + "Ã(";
        }
    }
    void lineEndsAndBytesOnReading() {
        QFETCH(QByteArray, content);
        QFETCH(QString, text);
        MemoryWindow main;
        writeBytes(path(), content);
        ScriptedMessageBox messages;
        LoadFormState(main.form, dir(), messages);
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(main.text(QStringLiteral("Text1")).Text(), text);
    }

    void indexLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("index"); // -2: refused and reported
        QTest::newRow("digits") << "3" << 3;
        QTest::newRow("leading blanks") << "   2" << 2;
        QTest::newRow("plus sign") << "+1" << 1;
        QTest::newRow("minus one") << "-1" << -1;
        // A value halfway between two whole numbers goes to the even one: 2.5 gives 2, while 3.5
        // in the next row gives 4.
        QTest::newRow("half to even, down") << "2.5" << 2;
        QTest::newRow("half to even, up") << "3.5" << 4;
        QTest::newRow("half of zero") << "0.5" << 0;
        QTest::newRow("above half") << "0.500001" << 1;
        QTest::newRow("below half") << "1.4999" << 1;
        QTest::newRow("fraction alone") << ".5" << 0;
        QTest::newRow("negative half") << "-0.5" << 0;
        QTest::newRow("rounds to minus one") << "-0.6" << -1;
        QTest::newRow("rest ignored") << "4abc" << 4;
        // Reading stops at the e, so the value is 1 and not 1000, which would have been refused.
        QTest::newRow("no exponent") << "1e3" << 1;
        QTest::newRow("comma ends the number") << "1,9" << 1;
        // A line that holds no number counts as 0. The first item becomes current and nothing is
        // reported.
        QTest::newRow("no number") << "abc" << 0;
        QTest::newRow("empty line") << "" << 0;
        QTest::newRow("blank after sign") << "- 1" << 0;
        // The list has the six items a to f, so the accepted values run from -1 to 5.
        QTest::newRow("past the last item") << "6" << -2;
        // Halfway between -2 and -1, so it is rounded to the even -2, which is below the lowest
        // value allowed.
        QTest::newRow("below minus one") << "-1.5" << -2;
        // 65539 - 65536 = 3, a valid index. The range has to be checked before the number is
        // narrowed to 16 bits, or the wrong item would become current without a report. The next
        // row does the same from below: -65535 + 65536 = 1.
        QTest::newRow("would wrap to 3 in 16 bits") << "65539" << -2;
        QTest::newRow("would wrap to 1 in 16 bits") << "-65535" << -2;
        // Too big even for a 64-bit integer, so the range check cannot rely on the number having
        // been converted to one first.
        QTest::newRow("huge") << "99999999999999999999999" << -2;
    }
    void indexLine() {
        QFETCH(QString, line);
        QFETCH(int, index);
        MemoryForm form(QStringLiteral("frmmain"));
        MemoryListBox& list = form.addList(QStringLiteral("List1"));
        writeBytes(path(), crlfLines(QStringList{"ListBox", "List1", "", "StartList", "a", "b", "c",
                                                 "d", "e", "f", "EndList", line, "|<->|"}));
        ScriptedMessageBox messages({MessageBox::Ignore});
        LoadFormState(form, dir(), messages);
        QCOMPARE(list.ListCount(), 6);
        if (index == -2) {
            // Only the index is refused: the six items stay, and the list has no current item.
            QCOMPARE(list.ListIndex(), -1);
            QCOMPARE(messages.texts(),
                     QStringList{"Error in LoadFormState. Invalid property value, Number=380"});
        } else {
            QCOMPARE(int(list.ListIndex()), index);
            QVERIFY(messages.texts().isEmpty());
        }
    }

    void refusedValues_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("check box out of range") << "CheckBox"
                                                << "Check1"
                                                << " 7";
        QTest::newRow("check box not a number") << "CheckBox"
                                                << "Check1"
                                                << "checked";
        QTest::newRow("option button") << "OptionButton"
                                       << "Option1"
                                       << "maybe";
    }
    void refusedValues() {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QString, value);
        SmallForm small;
        const QStringList before = snapshot(small.form);
        writeBytes(dir() + QStringLiteral("/frmsmall.set"),
                   crlfLines({kind, name, value, "|<->|", "ComboBox", "Combo1", "later",
                              "StartList", "z", "EndList", "|<->|"}));
        // Retry sets the same value again and fails in the same way, which gives the second box.
        // Ignore then goes on to the combo box record, whose values are checked at the end.
        ScriptedMessageBox messages({MessageBox::Retry, MessageBox::Ignore});
        LoadFormState(small.form, dir(), messages);
        const QString box =
            QStringLiteral("Error in LoadFormState. Invalid property value, Number=380");
        QCOMPARE(messages.texts(), QStringList({box, box}));
        // Only the start of the snapshots is compared, since the combo box record after the
        // refused one is loaded and changes its part.
        QCOMPARE(snapshot(small.form).mid(0, 3), before.mid(0, 3));
        QCOMPARE(small.combo.Text(), QStringLiteral("later"));
        QCOMPARE(small.combo.List(0), QStringLiteral("z"));
    }

    void clicksRunInsideTheLoad() {
        MemoryWindow main;
        MemoryListBox& list8 = main.list(QStringLiteral("List8"));
        // Gives List8 a current item. Setting that index again during the load is what makes the
        // list fire Click.
        list8.setListIndex(1);
        ListTools::add1(main.list(QStringLiteral("List9")));
        ScriptedMessageBox messages;
        SaveFormState(main.form, dir(), messages);
        ListTools::ClearAllLists(main.form);

        QStringList seen;
        // Connected after the save and the clearing, so that seen holds clicks of the load alone.
        // The counts of the two other lists show how far the load had come when the handler ran.
        QObject::connect(&list8, &ListBox::Click, [&] {
            seen << list8.Text() << QString::number(main.list(QStringLiteral("List9")).ListCount())
                 << QString::number(main.list(QStringLiteral("list1")).ListCount());
        });
        LoadFormState(main.form, dir(), messages);
        // List9's record comes before List8's, list1's after it.
        QCOMPARE(seen, QStringList({"1", "6", "0"}));
        QCOMPARE(main.list(QStringLiteral("list1")).ListCount(), 10);
    }

    void pairMirrorDuringLoad_data() {
        QTest::addColumn<int>("savedList3");
        QTest::addColumn<int>("savedList4");
        QTest::addColumn<int>("loadedList4");
        // The file says 1 for List3 and 0 for List4. Setting List3 fires its click, whose handler
        // moves List4 to the same row, so List4 ends at 1 whatever its own record says.
        QTest::newRow("List3's click overrides List4's record") << 1 << 0 << 1;
        // Without a current item in List3 nothing overrides List4, and the 0 from its record
        // stands.
        QTest::newRow("List3 without current item") << -1 << 0 << 0;
    }
    void pairMirrorDuringLoad() {
        QFETCH(int, savedList3);
        QFETCH(int, savedList4);
        QFETCH(int, loadedList4);
        // Saved by a window whose lists do not mirror, loaded into the program's own.
        MemoryWindow saved(MemoryWindow::Handlers::None);
        // With the window's own handlers, setting List3 to 1 would move List4 along with it, and
        // two different indexes could not be saved.
        saved.list(QStringLiteral("List4")).setListIndex(static_cast<ListBox::Index>(savedList4));
        saved.list(QStringLiteral("List3")).setListIndex(static_cast<ListBox::Index>(savedList3));
        ScriptedMessageBox messages;
        SaveFormState(saved.form, dir(), messages);
        MemoryWindow main;
        scramble(main);
        LoadFormState(main.form, dir(), messages);
        QCOMPARE(int(main.list(QStringLiteral("List3")).ListIndex()), savedList3);
        QCOMPARE(int(main.list(QStringLiteral("List4")).ListIndex()), loadedList4);
        QVERIFY(messages.texts().isEmpty());
    }

    void fullLists() {
        MemoryWindow main;
        QStringList items;
        for (int i = 0; i < ListBox::MaxCount; ++i)
            items << QString::number(i);
        for (const QString& name : {QStringLiteral("List9"), QStringLiteral("List10")}) {
            MemoryListBox& list = main.list(name);
            for (const QString& item : std::as_const(items))
                list.AddItem(item);
            // The highest index a list can have, 32,766. It checks on loading that the last item
            // was taken and that the range check lets its index through.
            list.setListIndex(ListBox::MaxCount - 1);
        }
        ScriptedMessageBox messages;
        SaveFormState(main.form, dir(), messages);
        scramble(main);
        LoadFormState(main.form, dir(), messages);
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(main.list(QStringLiteral("List9")).items(), items);
        QCOMPARE(main.list(QStringLiteral("List10")).ListIndex(), ListBox::MaxCount - 1);
    }

    // Items are read in stretches of the lines at hand: lines that cross the pieces the file
    // is read in, lone CRs (a line end) and lone LFs (a character) at every place, empty
    // lines, a list that cannot take them all, and the records after a list all read as one
    // line at a time would. Lines outside ASCII, among ASCII ones, read as the whole file
    // decoded at once reads.
    void itemsReadInStretches_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QByteArray>("start"); // of the file
        QTest::addColumn<QByteArray>("other"); // bytes that some lines hold
        QTest::addColumn<QString>("otherText");
        QTest::addColumn<int>("longest"); // line, in bytes before other is put in
        QTest::newRow("CR LF, lines across pieces")
            << 20000 << QStringLiteral("\r\n") << QByteArray() << QByteArray() << QString() << 400;
        QTest::newRow("lone CR") << 20000 << QStringLiteral("\r") << QByteArray() << QByteArray()
                                 << QString() << 400;
        QTest::newRow("more than a list takes") << ListBox::MaxCount + 5 << QStringLiteral("\r\n")
                                                << QByteArray() << QByteArray() << QString() << 400;
        // These bytes mean the same characters in Latin-1 and Windows-1252, so widening each byte
        // to a character gives the right text.
        QTest::newRow("windows-1252 that Latin-1 reads alike")
            << 20000 << QStringLiteral("\r\n") << QByteArray() << QByteArray("\xE9\xFF")
            << QStringLiteral("\u00E9\u00FF") << 400;
        // 80 and 9F are the euro sign and Ÿ in Windows-1252 but control characters in Latin-1, so
        // widening the bytes would give the wrong text.
        QTest::newRow("windows-1252 that Latin-1 reads otherwise")
            << 20000 << QStringLiteral("\r\n") << QByteArray() << QByteArray("\x80\xE9\x9F")
            << QStringLiteral("\u20AC\u00E9\u0178") << 400;
        // The three characters take two, three and four bytes in the file. The last one lies
        // beyond U+FFFF and becomes two QChars.
        QTest::newRow("UTF-8") << 20000 << QStringLiteral("\r\n") << QByteArray()
                               << QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")
                               << QStringLiteral("\u00E9\u20AC\U0001F600") << 400;
        // The mark at the very start of the file is dropped, or the first line would not be read
        // as ListBox. The same three bytes inside an item are a character and have to come back as
        // U+FEFF.
        QTest::newRow("UTF-8 after a byte-order mark, lone CR")
            << 20000 << QStringLiteral("\r") << QByteArray("\xEF\xBB\xBF")
            << QByteArray("\xEF\xBB\xBF\xC3\xA9") << QStringLiteral("\uFEFF\u00E9") << 400;
        // Several line ends in each 64 bytes, bytes outside ASCII on either side of them.
        QTest::newRow("short lines")
            << 20000 << QStringLiteral("\r\n") << QByteArray() << QByteArray() << QString() << 40;
        QTest::newRow("short lines, windows-1252 among them, lone CR")
            << 20000 << QStringLiteral("\r") << QByteArray() << QByteArray("\x80")
            << QStringLiteral("\u20AC") << 40;
        QTest::newRow("short lines, UTF-8 among them")
            << 20000 << QStringLiteral("\r\n") << QByteArray() << QByteArray("\xC3\xA9")
            << QStringLiteral("\u00E9") << 70;
    }
    void itemsReadInStretches() {
        QFETCH(int, count);
        QFETCH(QString, ending);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, other);
        QFETCH(QString, otherText);
        QFETCH(int, longest);
        QList<QByteArray> lines;
        QStringList expected;
        for (int i = 0; i < count; ++i) {
            // Lengths from 0 to longest in a pattern that puts line ends at every offset of a
            // piece.
            QByteArray line =
                i % 97 == 3 ? QByteArray() : QByteArray(i * 37 % (longest + 1), char('a' + i % 26));
            QString text = QString::fromLatin1(line);
            if (i % 89 == 5 && !line.isEmpty()) { // an LF first would close a CR before it
                line += "\nafter LF";
                text += QStringLiteral("\nafter LF");
            }
            // i % 3 picks the place: 0 puts the bytes at the start, 1 in the middle, 2 at the end.
            // One offset serves both line and text because the line is still pure ASCII here, a
            // byte for each character. An empty line becomes an item this way.
            if (!other.isEmpty() && i % 7 < 3) {
                const qsizetype at = line.size() * (i % 3) / 2;
                line.insert(at, other);
                text.insert(at, otherText);
            }
            lines << line;
            // Empty lines are dropped when items are loaded, so they are not expected back. The
            // test comes after the insertion above, which can fill a line that was empty.
            if (!line.isEmpty() && expected.size() < ListBox::MaxCount)
                expected << text;
        }
        QByteArray bytes = start;
        const QStringList head{"ListBox", "List9", "", "StartList"};
        for (const QString& line : head)
            bytes += line.toLatin1() + "\r\n";
        for (const QByteArray& line : std::as_const(lines))
            bytes += line + ending.toLatin1();
        // The index line and a second list record follow the items, to show that reading by
        // stretches stops exactly at EndList. These lines end in CR LF even where the items end in
        // a lone CR.
        for (const QString& line :
             QStringList{"EndList", "2", "|<->|"} + listRecord("List10", {"x"}))
            bytes += line.toLatin1() + "\r\n";
        writeBytes(path(), bytes);
        MemoryWindow main;
        ScriptedMessageBox messages({}, MessageBox::Ignore);
        LoadFormState(main.form, dir(), messages);
        const QStringList items = main.list(QStringLiteral("List9")).items();
        QCOMPARE(items.size(), expected.size());
        QCOMPARE(items, expected);
        QCOMPARE(main.list(QStringLiteral("List9")).ListIndex(), 2);
        QCOMPARE(main.list(QStringLiteral("List10")).items(), QStringList{"x"});
        const int refused = int(std::count_if(lines.begin(), lines.end(),
                                              [](const QByteArray& l) { return !l.isEmpty(); })) -
                            int(expected.size());
        QCOMPARE(messages.asked.size(), refused);
        for (const auto& question : std::as_const(messages.asked))
            QVERIFY(question.text.startsWith(
                QStringLiteral("Error in LoadFormState. The list is full")));
    }

    // A sorted list takes the lines that come in its order as they come and merges the rest
    // at the end: either way it holds what adds one by one would give, equal texts (ignoring
    // case) in file order.
    void sortedListLoadsAsAddsWould_data() {
        QTest::addColumn<QStringList>("lines");
        QStringList inOrder;
        // Makes a000 to a119, then b000 and so on up to y119: 25 letters with 120 numbers each.
        // The padding to three digits keeps the order of the texts the same as that of the
        // numbers.
        for (int i = 0; i < 3000; ++i)
            inOrder << QStringLiteral("%1%2")
                           .arg(QChar(u'a' + i / 120))
                           .arg(i % 120, 3, 10, QChar(u'0'));
        QTest::newRow("in order, over several stretches") << inOrder;
        QStringList late = inOrder;
        // The line stands between m059 and m060 but sorts before a000, so one late line has to
        // travel to the very front.
        late.insert(1500, QStringLiteral("a"));
        QTest::newRow("out of order within a stretch") << late;
        QStringList afterStretch = inOrder;
        afterStretch.insert(2100, QStringLiteral("b050"));
        QTest::newRow("out of order after the first stretches") << afterStretch;
        QStringList first = inOrder;
        // After zz every other line comes too late, so nearly the whole list goes through the
        // merge at the end.
        first.prepend(QStringLiteral("zz"));
        QTest::newRow("out of order from the second line") << first;
        QStringList cased = inOrder;
        for (int i = 0; i < cased.size(); i += 7)
            cased[i] = cased[i].toUpper();
        cased.insert(900, cased[899].toUpper());
        cased.insert(901, QString());
        cased.insert(2500, cased[10].toLower());
        QTest::newRow("equal ignoring case, an empty line, one back") << cased;
        QStringList wide = inOrder;
        wide.insert(1200, QStringLiteral("\u0433\u0434"));
        wide.insert(1300, QStringLiteral("f\u00E9"));
        QTest::newRow("lines outside ASCII") << wide;
        // Lines held back across several of the pieces the file is read in, so that they
        // outlive the bytes the reader reads on into.
        QStringList shuffled;
        // A fixed start value and unsigned arithmetic, which wraps at 32 bits, give the same order
        // on every run.
        quint32 state = 99;
        for (int i = 0; i < 12000; ++i) {
            state = state * 1103515245u + 12345u;
            // The shift leaves 12 bits, so 12,000 lines share at most 4,096 numbers and many texts
            // repeat, some differing only in the case of the last letter. Their order among
            // themselves then depends on the order in the file.
            shuffled << QStringLiteral("%1Line%2").arg(state >> 20).arg(i % 3 ? "x" : "X");
        }
        QTest::newRow("random order across pieces of the file") << shuffled;
    }
    void sortedListLoadsAsAddsWould() {
        QFETCH(QStringList, lines);
        writeBytes(path(), crlfLines(listRecord(QStringLiteral("list1"), lines)));
        MemoryWindow main;
        // The yardstick: a list with the same settings, filled through AddItem one line at a time,
        // with empty lines skipped as the load skips them.
        MemoryListBox oneByOne(QStringLiteral("list1"),
                               main.list(QStringLiteral("list1")).settings());
        QVERIFY(oneByOne.Sorted());
        for (const QString& line : std::as_const(lines)) {
            if (!line.isEmpty())
                oneByOne.AddItem(line);
        }
        ScriptedMessageBox messages;
        LoadFormState(main.form, dir(), messages);
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(main.list(QStringLiteral("list1")).items(), oneByOne.items());
        // The same where the lines lie somewhere the next read reuses.
        MemoryWindow again;
        // Its buffer holds just the latest line. A line held back for the merge must have been
        // copied by the load, or its text would have changed by the time it is put in place.
        LinesElsewhere file;
        LoadFormState(again.form, dir(), messages, file);
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(again.list(QStringLiteral("list1")).items(), oneByOne.items());
    }

    // Saving where the file cannot be created: nothing is written, and after Ignore every
    // line write is reported in turn until Abort.
    void saveOpenFails_data() {
        QTest::addColumn<int>("setup");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("boxes");
        const QString open =
            QStringLiteral("Error in SaveFormState. Path/File access error, Number=75");
        // After an ignored open there is no file to write to, so every line fails with this other
        // error.
        const QString line =
            QStringLiteral("Error in SaveFormState. Bad file name or number, Number=52");
        for (const auto& [setup, label] :
             {std::pair{0, "directory is a file"}, std::pair{1, "folder at the file's path"},
              std::pair{2, "missing directory"}, std::pair{3, "no directory (no home)"}}) {
            QTest::addRow("%s, Abort", label)
                << setup << QList<int>{MessageBox::Abort} << QStringList{open};
            QTest::addRow("%s, Retry", label)
                << setup << QList<int>{MessageBox::Retry, MessageBox::Abort}
                << QStringList{open, open};
            // Three answers for four boxes: the open and the first two lines are ignored, and the
            // box for the third line finds the script used up and is answered with Abort, which
            // ends the save.
            QTest::addRow("%s, Ignore", label)
                << setup << QList<int>{MessageBox::Ignore, MessageBox::Ignore, MessageBox::Ignore}
                << QStringList{open, line, line, line};
        }
    }
    void saveOpenFails() {
        QFETCH(int, setup);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, boxes);
        QString directory = dir() + QStringLiteral("/missing");
        if (setup == 0) {
            directory = dir() + QStringLiteral("/plain");
            writeBytes(directory, "plain\r\n");
        }
        if (setup == 1) {
            directory = dir();
            QVERIFY(QDir(dir()).mkdir(QStringLiteral("frmmain.set")));
        }
        if (setup == 3) {
            directory = QString();
            // An empty folder name makes the path /frmmain.set, at the root of the disk. It has to
            // be absent beforehand for the check at the end to show that the save did not create
            // it.
            QVERIFY(!QFileInfo::exists(QStringLiteral("/frmmain.set")));
        }
        MemoryWindow main;
        ScriptedMessageBox messages(ScriptedMessageBox::answers(answers));
        SaveFormState(main.form, directory, messages);
        QCOMPARE(messages.texts(), boxes);
        QVERIFY(messages.allAbortRetryIgnore());
        // In the first setup the file that stands where a folder was expected must keep its
        // content. In the others it was not made, and readBytes answers <missing>.
        QCOMPARE(readBytes(dir() + QStringLiteral("/plain")),
                 setup == 0 ? "plain\r\n" : "<missing>");
        QCOMPARE(QFileInfo(path()).isDir(), setup == 1);
        QVERIFY(!QFileInfo::exists(dir() + QStringLiteral("/missing")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/frmmain.set")));
    }

    // A step of a save failing on an existing file: Retry repeats it, Ignore of a line leaves
    // that line out, and the old file stays unless the new one is written in full.
    void saveStepFails_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<int>("failures");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("result");
        const QString open = "Error in SaveFormState. Path/File access error, Number=75";
        const QString full = "Error in SaveFormState. Disk full, Number=61";
        const QString io = "Error in SaveFormState. Device I/O error, Number=57";
        const int retry = MessageBox::Retry, ignore = MessageBox::Ignore, abort = MessageBox::Abort;
        QTest::newRow("open, Retry") << "open" << 1 << QList{retry} << open << "new";
        QTest::newRow("open, Abort") << "open" << 1 << QList{abort} << open << "old";
        QTest::newRow("line, Retry") << "line" << 1 << QList{retry} << full << "new";
        // Calls 3 and 4 fail and call 5 succeeds, all three for the same line, so the box appears
        // twice and the file is complete.
        QTest::newRow("line, Retry twice") << "line" << 2 << QList{retry, retry} << full << "new";
        QTest::newRow("line, Ignore")
            << "line" << 1 << QList{ignore} << full << "new without line 3";
        QTest::newRow("line, Abort") << "line" << 1 << QList{abort} << full << "old";
        // An answer that is none of the three offered ends the save as Abort does.
        QTest::newRow("line, other answer")
            << "line" << 1 << QList{int(MessageBox::Ok)} << full << "old";
        QTest::newRow("commit, Retry") << "commit" << 1 << QList{retry} << io << "new";
        // The commit fails, is tried again and fails again. Ignoring it means the new file is
        // given up, so the old one stays.
        QTest::newRow("commit, Ignore") << "commit" << 2 << QList{retry, ignore} << io << "old";
        QTest::newRow("commit, Abort") << "commit" << 1 << QList{abort} << io << "old";
    }
    void saveStepFails() {
        QFETCH(QString, step);
        QFETCH(int, failures);
        QFETCH(QList<int>, answers);
        QFETCH(QString, box);
        QFETCH(QString, result);
        MemoryWindow main;
        const QByteArray complete = completeStateOverOld(main.form);

        FailingFile file;
        if (step == QLatin1String("open"))
            file.createFailures = failures;
        if (step == QLatin1String("line")) {
            file.failingLineCall = 3;
            file.lineFailures = failures;
        }
        if (step == QLatin1String("commit"))
            file.commitFailures = failures;
        ScriptedMessageBox messages(ScriptedMessageBox::answers(answers));
        SaveFormState(main.form, dir(), messages, file);

        // Each scripted answer belongs to one failure, so there have to be exactly as many boxes
        // as answers, all with the same text.
        QCOMPARE(messages.texts(), QStringList(answers.size(), box));
        QByteArray expected = result == QLatin1String("old") ? QByteArray(oldState) : complete;
        if (result == QLatin1String("new without line 3")) // List10's empty Text line
            expected.replace("ListBox\r\nList10\r\n\r\n", "ListBox\r\nList10\r\n");
        QCOMPARE(readBytes(path()), expected);
        QCOMPARE(QDir(dir()).entryList(QDir::Files | QDir::Hidden), QStringList{"frmmain.set"});
    }

    // An item line failing in a long list, at the edges of the stretches its items are kept
    // in: Retry writes it after all, Ignore leaves out that item alone.
    void itemLineFails_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("answer");
        // The stretches are 1024 items long: 0 and 1023 are the first and last of the first
        // stretch, 1024 starts the second, and 2499 is the last item of all, in a stretch that is
        // only partly filled.
        for (const int row : {0, 1023, 1024, 2499}) {
            QTest::addRow("row %d, Retry", row) << row << int(MessageBox::Retry);
            QTest::addRow("row %d, Ignore", row) << row << int(MessageBox::Ignore);
        }
        QTest::addRow("row 1500, Abort") << 1500 << int(MessageBox::Abort);
    }
    void itemLineFails() {
        QFETCH(int, row);
        QFETCH(int, answer);
        MemoryWindow main;
        MemoryListBox& list = main.list(QStringLiteral("List9"));
        for (int i = 0; i < 2500; ++i)
            list.AddItem(QStringLiteral("item %1").arg(i));
        const QByteArray complete = completeStateOverOld(main.form);

        FailingFile file;
        // The whole line is compared, so "item 0" does not match "item 10", and just this one item
        // fails.
        file.failingText = QStringLiteral("item %1").arg(row);
        file.textFailures = 1;
        ScriptedMessageBox messages(ScriptedMessageBox::answers({answer}));
        SaveFormState(main.form, dir(), messages, file);

        QCOMPARE(messages.texts(), QStringList{"Error in SaveFormState. Disk full, Number=61"});
        QByteArray expected = answer == MessageBox::Abort ? QByteArray(oldState) : complete;
        if (answer == MessageBox::Ignore) {
            // The line ends on both sides keep "item 0" from matching inside another line. One of
            // the two is put back by the replacement, so the lines around the missing item stay
            // apart.
            const QByteArray line = "\r\n" + file.failingText.toLatin1() + "\r\n";
            QCOMPARE(expected.count(line), 1);
            expected.replace(line, "\r\n");
        }
        QCOMPARE(readBytes(path()), expected);
    }

    // The real replacement failing: a folder takes the file's place after the open.
    void saveCommitFailsOnDisk_data() {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("written");
        const QString io = "Error in SaveFormState. Device I/O error, Number=57";
        QTest::newRow("Ignore") << QList<int>{MessageBox::Ignore} << QStringList{io} << false;
        QTest::newRow("Retry once the way is clear")
            << QList<int>{MessageBox::Retry} << QStringList{io} << true;
    }
    void saveCommitFailsOnDisk() {
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, boxes);
        QFETCH(bool, written);
        MemoryWindow main;
        // No failure counter is set: this object serves only for its hook, and the error comes
        // from the real commit.
        FailingFile file;
        file.beforeCommit = [&](int call) {
            // The first commit finds a folder at the target, which a file cannot replace. A Retry
            // calls commit a second time, and the folder is removed just before it. mkdir needs
            // the name to be free, so no state may be saved earlier in this test.
            if (call == 1)
                QVERIFY(QDir(dir()).mkdir(QStringLiteral("frmmain.set")));
            else
                QVERIFY(QDir(dir()).rmdir(QStringLiteral("frmmain.set")));
        };
        ScriptedMessageBox messages(ScriptedMessageBox::answers(answers));
        SaveFormState(main.form, dir(), messages, file);
        QCOMPARE(messages.texts(), boxes);
        QCOMPARE(QFileInfo(path()).isFile(), written);
        QCOMPARE(QFileInfo(path()).isDir(), !written);
        // Only files are listed, not the folder in the way, so an empty list shows that the failed
        // save left no temporary file behind.
        QCOMPARE(QDir(dir()).entryList(QDir::Files | QDir::Hidden),
                 written ? QStringList{"frmmain.set"} : QStringList{});
        if (written)
            QVERIFY(readBytes(path()).startsWith("ListBox\r\nList10\r\n"));
    }

    void loadOpenFails_data() {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("loaded");
        const QString open = "Error in LoadFormState. Permission denied, Number=70";
        const QString read = "Error in LoadFormState. Bad file name or number, Number=52";
        const int ignore = MessageBox::Ignore;
        // The single failure is used up by the first open, so the second one reads the real file
        // and everything comes back.
        QTest::newRow("Retry") << QList<int>{MessageBox::Retry} << QStringList{open} << true;
        QTest::newRow("Abort") << QList<int>{MessageBox::Abort} << QStringList{open} << false;
        // The end test, the kind line, the name line, then the search for the separator.
        QTest::newRow("Ignore, every read reported")
            << QList<int>{ignore, ignore, ignore, ignore, ignore, ignore}
            << QStringList{open, read, read, read, read, read, read} << false;
    }
    void loadOpenFails() {
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, boxes);
        QFETCH(bool, loaded);
        MemoryWindow main;
        const QStringList saved = snapshot(main.form);
        ScriptedMessageBox quiet;
        SaveFormState(main.form, dir(), quiet);
        scramble(main);
        const QStringList scrambled = snapshot(main.form);

        FailingFile file;
        file.readFailures = 1;
        ScriptedMessageBox messages(ScriptedMessageBox::answers(answers));
        LoadFormState(main.form, dir(), messages, file);
        QCOMPARE(messages.texts(), boxes);
        // Without a successful open not one control may change, even where Ignore let the load run
        // on.
        QCOMPARE(snapshot(main.form), loaded ? saved : scrambled);
    }

    // A file cut short: every read past its end is reported, Retry and Ignore meet the same
    // failure again, and only Abort ends the load.
    void cutShortFile_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("state");
        const int retry = MessageBox::Retry, ignore = MessageBox::Ignore;
        const QStringList items{"ListBox", "List9", "", "StartList", "a", "b"};
        // Each Ignore past the end leaves the last line read, b, in place, and it is added once
        // more: a and b and three repeats. The fourth box is answered with Abort.
        QTest::newRow("items, each Ignore adds the last item again")
            << items << QList{ignore, ignore, ignore} << "List9"
            << "List9:items=a|b|b|b|b index=-1";
        // Retry only repeats the read, which fails again without adding anything. The one Ignore
        // adds a single b, so four boxes leave three items.
        QTest::newRow("items, Retry adds nothing")
            << items << QList{retry, retry, ignore} << "List9"
            << "List9:items=a|b|b index=-1";
        // The last line read is empty here, and an empty line is not added as an item, so the
        // ignored failures leave the list as it was.
        QTest::newRow("items after an empty item line")
            << QStringList{"ListBox", "List9", "", "StartList", "a", ""} << QList{ignore, ignore}
            << "List9"
            << "List9:items=a index=-1";
        // The text box is set only when EndText has been read. The file ends before that, so
        // "partial" is dropped and the box keeps its text.
        QTest::newRow("text never set") << QStringList{"TextBox", "Text1", "StartText", "partial"}
                                        << QList{ignore, retry, ignore} << "Text1"
                                        << "Text1:text=add to list";
        // EndText was read, so the text is already set when the search for the separator runs past
        // the end.
        QTest::newRow("separator missing")
            << QStringList{"TextBox", "Text1", "StartText", "set", "EndText"}
            << QList{ignore, ignore} << "Text1"
            << "Text1:text=set";
        QTest::newRow("name line missing")
            << QStringList{"TextBox"} << QList{ignore, ignore, ignore} << "Text1"
            << "Text1:text=add to list";
    }
    void cutShortFile() {
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, answers);
        QFETCH(QString, control);
        QFETCH(QString, state);
        MemoryWindow main;
        // A complete record comes first, to show that what was loaded before the cut is kept even
        // though the load ends in Abort.
        writeBytes(path(), crlfLines(listRecord("List10", {"first"}) + lines));
        ScriptedMessageBox messages(ScriptedMessageBox::answers(answers));
        LoadFormState(main.form, dir(), messages);
        // One box per failure, the last one answered Abort.
        QCOMPARE(messages.texts(),
                 QStringList(
                     answers.size() + 1,
                     QStringLiteral("Error in LoadFormState. Input past end of file, Number=62")));
        QCOMPARE(main.list(QStringLiteral("List10")).items(), QStringList{"first"});
        const QStringList now = snapshot(main.form);
        const auto it = std::find_if(now.begin(), now.end(), [&](const QString& s) {
            // The colon is part of what is searched for, so that a longer name which starts the
            // same way cannot match.
            return s.startsWith(control + QLatin1Char(':'));
        });
        QVERIFY(it != now.end());
        QCOMPARE(*it, state);
    }
};

} // namespace quorvane::test

// Makes a main function with a QCoreApplication and no GUI, which is enough because the controls
// live in memory. The moc file has to be included below, as the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(quorvane::test::tst_FormState)
#include "tst_formstate.moc"
