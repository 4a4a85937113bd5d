/*
 * Checks the handlers that keep List3 and List4 as two columns of pairs, where row n of one
 * belongs to row n of the other. Buttons add a pair, clear one side, and save or load both lists
 * as lines such as zr:pw, and a current item chosen in one list is carried over to the other. Each
 * run has its own PanelFixture with its own folder, and the answers of the file dialog are queued
 * in dialogs.script before a button is pressed. Label4 reports both counts after these buttons.
 */
#include "panelfixture.h"

#include <QDir>

namespace quorvane::test {

namespace {

// The fixture starts List3 with these items, and List4 with those of the next line. Rows that
// expect left or right plus something rely on that, since buttons() fills neither list.
const QStringList left{"zr", "zr2"};
const QStringList right{"pw", "pw2"};
const QString pairFilter = "text files (*.txt)|*.txt|list files (*.lst)|*.lst|all files (*.*)|*.*";

} // namespace

// The handlers of "function set 3" on the window without a screen; what the Qt window adds
// (the view, the mouse and keys) is tests/window/tst_panelsonscreen's.
class tst_PairedListPanel : public QObject {
    Q_OBJECT
private slots:
    // file: what the dialog answers, inside the program's folder ("" is a cancel); content:
    // that file's bytes beforehand (a null array: no such file).
    void buttons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("expectedLeft");
        QTest::addColumn<QStringList>("expectedRight");
        QTest::addColumn<QString>("status");

        // Empty texts still make a pair, so both counts go from 2 to 3. The load, by contrast,
        // turns away a pair with an empty half.
        QTest::newRow("add both with empty texts") << "Command11"
                                                   << "" << QByteArray() << left + QStringList{""}
                                                   << right + QStringList{""} << "list1:3 list2:3";
        QTest::newRow("clear ^") << "Command14"
                                 << "" << QByteArray() << QStringList{} << right
                                 << "list1:0 list2:2";
        QTest::newRow("^ clear") << "Command15"
                                 << "" << QByteArray() << left << QStringList{}
                                 << "list1:2 list2:0";
        // No file name means no answer in the script, which counts as a cancel. The status is
        // still renewed, from its starting text to the counts.
        QTest::newRow("save both cancelled")
            << "Command12"
            << "" << QByteArray() << left << right << "list1:2 list2:2";
        QTest::newRow("load to both cancelled")
            << "Command13"
            << "" << QByteArray() << left << right << "list1:2 list2:2";
        QTest::newRow("load to both of a missing file")
            << "Command13"
            << "missing.txt" << QByteArray() << left << right << "list1:2 list2:2";
        QTest::newRow("load to both of a folder")
            << "Command13"
            << "." << QByteArray() << left << right << "list1:2 list2:2";
        // Each line fails in its own way: the first has no separator between its words, the second
        // no left half, the third no right half.
        QTest::newRow("load to both of a file without pairs")
            << "Command13"
            << "none.txt" << QByteArray("red blue\r\n:x\r\ny:\r\n") << left << right
            << "list1:2 list2:2";
        // The comma parts two pairs on one line, and a colon, a hyphen or an equals sign parts the
        // halves. The brackets around e=f add no pair of their own, so three pairs join the two
        // there and both counts read 5.
        QTest::newRow("load to both adds after the pairs there")
            << "Command13"
            << "p.txt" << QByteArray("a:b,c-d\r\n]-[e=f]-[\r\n")
            << left + QStringList{"a", "c", "e"} << right + QStringList{"b", "d", "f"}
            << "list1:5 list2:5";
    }
    void buttons() {
        QFETCH(QString, button);
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, expectedLeft);
        QFETCH(QStringList, expectedRight);
        QFETCH(QString, status);
        PanelFixture f;
        // Without this test the missing file would be created empty, and the row with the dot
        // would try to write to a folder.
        if (!content.isNull())
            writeBytes(f.dir.filePath(file), content);
        if (!file.isEmpty())
            f.dialogs.script = {QDir(f.dir.path()).filePath(file)};
        const QStringList filesBefore = QDir(f.dir.path()).entryList(QDir::NoDotAndDotDot);

        f.press(button);
        QCOMPARE(itemsOf(f.list("List3")), expectedLeft);
        QCOMPARE(itemsOf(f.list("List4")), expectedRight);
        QCOMPARE(f.caption("Label4"), status);
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::NoDotAndDotDot), filesBefore);
        QCOMPARE(f.messages.asked.size(), 0);
    }

    void addBothKeepsTheTexts() {
        PanelFixture f;
        f.text("Text3").setText(" left ");
        f.text("Text4").setText("right,2");
        f.press("Command11");
        f.press("Command11");
        // The same pair goes in twice: this button makes no check for duplicates, and it keeps the
        // blanks around the text.
        QCOMPARE(itemsOf(f.list("List3")), left + QStringList({" left ", " left "}));
        QCOMPARE(itemsOf(f.list("List4")), right + QStringList({"right,2", "right,2"}));
        QCOMPARE(f.text("Text3").Text(), QString(" left "));
        QCOMPARE(f.text("Text4").Text(), QString("right,2"));
        QCOMPARE(f.caption("Label4"), QString("list1:4 list2:4"));
    }

    // With either list full the pair goes nowhere, so the pairs after it stay in step.
    void addBothToAFullList_data() {
        QTest::addColumn<QString>("full");
        QTest::newRow("left full") << "List3";
        QTest::newRow("right full") << "List4";
    }
    void addBothToAFullList() {
        QFETCH(QString, full);
        PanelFixture f;
        MemoryListBox& list = f.list(full);
        while (list.ListCount() < ListBox::MaxCount)
            list.AddItem("x");
        f.text("Text3").setText("new left");
        f.text("Text4").setText("new right");
        f.press("Command11");
        QCOMPARE(f.list("List3").FindStringExact(-1, "new left"), ListBox::Index(-1));
        QCOMPARE(f.list("List4").FindStringExact(-1, "new right"), ListBox::Index(-1));
        const QString other = full == "List3" ? "List4" : "List3";
        QCOMPARE(f.list(other).ListCount(), 2);
        QCOMPARE(f.caption("Label4"),
                 full == "List3" ? QString("list1:32767 list2:2") : QString("list1:2 list2:32767"));
    }

    // Save at the start, clear both, load back; the dialog is asked as the window's file
    // dialog steps say.
    void saveClearLoad() {
        PanelFixture f;
        const QString path = f.dir.filePath("pairs.txt");
        f.dialogs.script = {path, path};
        f.press("Command12");
        QCOMPARE(readBytes(path), QByteArray("zr:pw\r\nzr2:pw2\r\n"));
        // Both lists must be cleared first, since a load adds to what is there and would leave
        // four items in each.
        f.press("Command14");
        f.press("Command15");
        QCOMPARE(f.caption("Label4"), QString("list1:0 list2:0"));
        f.press("Command13");
        QCOMPARE(itemsOf(f.list("List3")), left);
        QCOMPARE(itemsOf(f.list("List4")), right);
        QCOMPARE(f.caption("Label4"), QString("list1:2 list2:2"));

        QCOMPARE(f.dialogs.asked.size(), 2);
        const FileDialog::Request& save = f.dialogs.asked.front();
        const FileDialog::Request& load = f.dialogs.asked.back();
        QCOMPARE(save.title, QString("[Quorvane] Save Two Lists"));
        QCOMPARE(load.title, QString("[Quorvane] Load Two Lists"));
        for (const FileDialog::Request& asked : {save, load}) {
            QCOMPARE(asked.filter, pairFilter);
            // The flags are compared as a whole, so any further flag, such as a question before
            // overwriting, would fail here.
            QCOMPARE(asked.flags, FileDialog::HideReadOnly);
            QCOMPARE(asked.initDir, f.dir.path());
        }
        QCOMPARE(save.mode, FileDialog::Mode::Save);
        QCOMPARE(load.mode, FileDialog::Mode::Open);
    }

    void saveBoth_data() {
        QTest::addColumn<QStringList>("leftItems");
        QTest::addColumn<QStringList>("rightItems");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QStringList>("loadedLeft");
        QTest::addColumn<QStringList>("loadedRight");
        // The file is written even so, with no bytes, and its old lines are gone. The right items
        // are lost, for the left list decides how many lines there are.
        QTest::newRow("empty left list: empty file")
            << QStringList{} << right << QByteArray("") << QStringList{} << QStringList{};
        QTest::newRow("a pair with an empty half is written, not read back")
            << QStringList{"a", "b"} << QStringList{"1", ""} << QByteArray("a:1\r\nb:\r\n")
            << QStringList{"a"} << QStringList{"1"};
        // A left item without a partner gets an empty right half, which gives the same bytes as
        // the row above, and the load skips it in the same way.
        QTest::newRow("shorter right list")
            << QStringList{"a", "b"} << QStringList{"1"} << QByteArray("a:1\r\nb:\r\n")
            << QStringList{"a"} << QStringList{"1"};
        QTest::newRow("right items beyond the left are lost")
            << QStringList{"a"} << QStringList{"1", "2", "3"} << QByteArray("a:1\r\n")
            << QStringList{"a"} << QStringList{"1"};
    }
    // Also: a file of that name is replaced without a question.
    void saveBoth() {
        QFETCH(QStringList, leftItems);
        QFETCH(QStringList, rightItems);
        QFETCH(QByteArray, written);
        QFETCH(QStringList, loadedLeft);
        QFETCH(QStringList, loadedRight);
        PanelFixture f;
        const QString path = f.dir.filePath("pairs.lst");
        // The old content is longer than anything the rows write, so a save that did not cut the
        // file would leave a tail that the comparison finds.
        writeBytes(path, "old:content\r\nmore:lines\r\nthan:now\r\n");
        fill(f.list("List3"), leftItems);
        fill(f.list("List4"), rightItems);
        f.dialogs.script = {path, path};
        f.press("Command12");
        QCOMPARE(readBytes(path), written);
        f.press("Command14");
        f.press("Command15");
        f.press("Command13");
        QCOMPARE(itemsOf(f.list("List3")), loadedLeft);
        QCOMPARE(itemsOf(f.list("List4")), loadedRight);
        QCOMPARE(f.messages.asked.size(), 0);
    }

    void loadTwiceGivesEveryPairTwice() {
        PanelFixture f;
        const QString path = f.dir.filePath("p.txt");
        writeBytes(path, "a:1\r\n");
        f.dialogs.script = {path, path};
        f.press("Command13");
        f.press("Command13");
        QCOMPARE(itemsOf(f.list("List3")), left + QStringList({"a", "a"}));
        QCOMPARE(itemsOf(f.list("List4")), right + QStringList({"1", "1"}));
        QCOMPARE(f.caption("Label4"), QString("list1:4 list2:4"));
    }

    // Clicks in the lists, and changes made elsewhere, leave the status as the last button
    // set it; before any button it reads "status".
    void onlyTheButtonsRefreshTheStatus() {
        PanelFixture f;
        QCOMPARE(f.caption("Label4"), QString("status"));
        f.clickItem("List3", 1);
        f.clickItem("List4", 0);
        // This button empties both lists, as the 1:1 after the next Command11 shows, yet it does
        // not touch the status.
        f.press("Command17");
        QCOMPARE(f.caption("Label4"), QString("status"));

        f.press("Command11");
        QCOMPARE(f.caption("Label4"), QString("list1:1 list2:1"));
        // List3 now holds two items while List4 holds one, so the unchanged 1:1 below proves that
        // neither this nor the click renews the status.
        f.list("List3").AddItem("more");
        f.clickItem("List3", 1);
        QCOMPARE(f.list("List3").ListIndex(), ListBox::Index(1));
        QCOMPARE(f.caption("Label4"), QString("list1:1 list2:1"));
    }

    // clicked and row: what the user clicks; the other list then has otherCurrent as its
    // current item. Lists start with the items given and no current item, or, with
    // otherStart >= 0, the other list's item otherStart made current first.
    void mirror_data() {
        QTest::addColumn<QStringList>("leftItems");
        QTest::addColumn<QStringList>("rightItems");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<int>("otherStart");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("otherCurrent");

        QTest::newRow("List3 second item") << left << right << "List3" << -1 << 1 << 1;
        QTest::newRow("List4 first item") << left << right << "List4" << -1 << 0 << 0;
        // Row 2 does not exist in List3, which has two items, so its current item stays at the 0
        // set beforehand.
        QTest::newRow("List4 third item, List3 shorter keeps its item")
            << left << QStringList{"pw", "pw2", "pw3"} << "List4" << 0 << 2 << 0;
        QTest::newRow("List3 third item, List4 shorter without a current item")
            << QStringList{"a", "b", "c"} << right << "List3" << -1 << 2 << -1;
        QTest::newRow("List3 into an empty List4")
            << left << QStringList{} << "List3" << -1 << 0 << -1;
        // The click on List4 at row 1 also moves List3 there. The click on List3 at row 0 then has
        // to bring both back to 0.
        QTest::newRow("moving on in List3") << left << right << "List3" << 1 << 0 << 0;
    }
    void mirror() {
        QFETCH(QStringList, leftItems);
        QFETCH(QStringList, rightItems);
        QFETCH(QString, clicked);
        QFETCH(int, otherStart);
        QFETCH(int, row);
        QFETCH(int, otherCurrent);
        PanelFixture f;
        fill(f.list("List3"), leftItems);
        fill(f.list("List4"), rightItems);
        const QString other = clicked == "List3" ? "List4" : "List3";
        if (otherStart >= 0) {
            f.clickItem(other, otherStart);
            QCOMPARE(f.list(other).ListIndex(), ListBox::Index(otherStart));
        }
        f.clickItem(clicked, row);
        // Setting the other list's current item may run its own handler, which mirrors back; the
        // clicked list must still end on the row that was clicked.
        QCOMPARE(f.list(clicked).ListIndex(), ListBox::Index(row));
        QCOMPARE(f.list(other).ListIndex(), ListBox::Index(otherCurrent));
        QCOMPARE(f.messages.asked.size(), 0);
        QCOMPARE(f.caption("Label4"), QString("status"));
    }

    // A current item set by code (as the form-state load does) mirrors as a click does;
    // adding, clearing and loading mirror nothing.
    void mirrorFromCodeAndNotFromEdits() {
        PanelFixture f;
        f.list("List3").setListIndex(1);
        QCOMPARE(f.list("List4").ListIndex(), ListBox::Index(1));
        f.list("List4").setListIndex(0);
        QCOMPARE(f.list("List3").ListIndex(), ListBox::Index(0));

        f.press("Command14");
        // Clearing List3 takes away its own current item, but that is not passed on: List4 stays
        // at 0.
        QCOMPARE(f.list("List4").ListIndex(), ListBox::Index(0));
        f.press("Command11");
        // The item just added is not made current, so there is nothing to mirror.
        QCOMPARE(f.list("List3").ListIndex(), ListBox::Index(-1));
        QCOMPARE(f.list("List4").ListIndex(), ListBox::Index(0));
    }
};

} // namespace quorvane::test

// No screen is needed, since this makes a QCoreApplication only; the moc file is included after it
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(quorvane::test::tst_PairedListPanel)
#include "tst_pairedlistpanel.moc"
