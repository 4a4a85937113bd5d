// What the window tells after a load that could not take everything, and the limits of what
// the window takes: one box after a load from a panel that stopped at a full list, texts of
// any length an item may have, and a file dialog whose "all files" shows every file.

#include "itemlimits.h"
#include "qtfiledialog.h"
#include "windowfixture.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QStandardPaths>

namespace quorvane::test {

namespace {

QByteArray numberedLines(int count, const char* format) {
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QString::fromLatin1(format).arg(i).toLatin1() + "\r\n";
    return out;
}

} // namespace

class tst_LoadReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A 40,000-line file: the list keeps the first 32,767 lines, then one box names the
    // file and the 7,233 lines left out. The box comes after the load, once.
    void fullListBox_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("clears");
        QTest::addColumn<QString>("list");
        QTest::newRow("load with custom path") << "Command10" << QStringList{"Command8"} << "List2";
        QTest::newRow("load w/ com. dialog") << "Command7" << QStringList{"Command8"} << "List2";
        QTest::newRow("load to both")
            << "Command13" << QStringList{"Command14", "Command15"} << "List3";
    }
    void fullListBox() {
        QFETCH(QString, button);
        QFETCH(QStringList, clears);
        QFETCH(QString, list);
        WindowFixture f;
        QVERIFY(f.show());
        const QString file = f.dir.filePath("big.lst");
        writeBytes(file, numberedLines(40'000, button == "Command13" ? "l%1:r%1" : "i%1"));
        for (const QString& clear : clears)
            f.press(clear);
        f.window.textBox("Text2").setText(file);
        f.dialogs.script = {file};
        int countWhileOpen = -1;
        f.messages.whileOpen = [&](const QString&) {
            countWhileOpen = f.list(list).ListCount();
        };

        f.press(button);
        QCOMPARE(f.list(list).ListCount(), ListBox::MaxCount);
        QCOMPARE(f.messages.texts(),
                 QStringList{QStringLiteral("7233 items were not loaded from %1: a list holds at "
                                            "most 32767 items.")
                                 .arg(file)});
        QCOMPARE(f.messages.asked.front().buttons, MessageBox::OkOnly);
        QCOMPARE(countWhileOpen, ListBox::MaxCount);
        if (button == "Command13")
            QCOMPARE(f.caption("Label4"), QStringLiteral("list1:32767 list2:32767"));
    }

    // A load that takes every item shows nothing; so does one of a missing file.
    void noBoxWhenAllFit() {
        WindowFixture f;
        QVERIFY(f.show());
        const QString file = f.dir.filePath("fits.lst");
        writeBytes(file, numberedLines(ListBox::MaxCount - 3, "i%1"));
        f.window.textBox("Text2").setText(file);
        f.press("Command10");
        QCOMPARE(f.list("List2").ListCount(), ListBox::MaxCount);
        f.window.textBox("Text2").setText(f.dir.filePath("missing.lst"));
        f.press("Command10");
        QCOMPARE(f.messages.texts(), QStringList{});
    }

    // A text as long as an item may be survives the form-state round trip in a real text box.
    void longTextRoundTrip() {
        WindowFixture f;
        QVERIFY(f.show());
        const QString text(MaxItemLength, u't');
        f.window.textBox("Text1").setText(text);
        QCOMPARE(f.window.textBox("Text1").Text().size(), MaxItemLength);
        f.press("Command20");
        f.window.textBox("Text1").setText("changed");
        f.press("Command21");
        QCOMPARE(f.window.textBox("Text1").Text(), text);
        QCOMPARE(f.messages.texts(), QStringList{});
    }

    // "*.*" in a filter lists files without a dot too, in Qt's own dialog.
    void allFilesListsEveryFile() {
        QTemporaryDir dir;
        writeBytes(dir.filePath("README"), "x");
        writeBytes(dir.filePath("a.lst"), "x");
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QtFileDialog::configure(dialog, {"[Quorvane] Load", dir.path(), 4,
                                         "list files (*.lst)|*.lst|all files (*.*)|*.*",
                                         FileDialog::Mode::Open});
        dialog.selectNameFilter(dialog.nameFilters().at(1));
        dialog.show();
        auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
        QVERIFY(view != nullptr);
        const auto names = [&] {
            QStringList out;
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                out << view->model()->index(row, 0, root).data().toString();
            out.sort();
            return out;
        };
        QTRY_COMPARE(names(), (QStringList{"README", "a.lst"}));
        dialog.selectNameFilter(dialog.nameFilters().at(0));
        QTRY_COMPARE(names(), QStringList{"a.lst"});
    }
};

} // namespace quorvane::test

QTEST_MAIN(quorvane::test::tst_LoadReport)
#include "tst_loadreport.moc"
