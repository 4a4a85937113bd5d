/*
 * Checks the window's Qt-backed services one at a time, without the main window and without
 * putting a dialog on the screen. Filter texts, dialog flags and message box buttons go through
 * the classes' own translation functions, and the Qt object or value that comes back is read and
 * compared. The yield tests hand QtYield a clock they move by hand and count queued calls on a
 * receiver, so the slices are exact to the nanosecond and nothing sleeps. Each data function feeds
 * the test of the same name, one run a row.
 */
#include "commondialog.h"
#include "listview.h"
#include "qtfiledialog.h"
#include "qtmessagebox.h"
#include "qtyield.h"
#include "scriptedfiledialog.h"

#include <algorithm>
#include <QAbstractButton>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

namespace quorvane::test {

class tst_services : public QObject {
    Q_OBJECT
private slots:
    void qtFilter_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        // The pattern for every file changes from *.* to a bare *, because a Qt name filter of *.*
        // asks for a dot in the name and would hide files without an extension.
        QTest::newRow("save filter") << "list files (*.lst)|*.lst|all files or custom (*.*)|*.*"
                                     << "list files (*.lst);;all files or custom (*)";
        QTest::newRow("no blank before the parenthesis")
            << "list files (*.lst)|*.lst|all files or custom(*.*)|*.*"
            << "list files (*.lst);;all files or custom(*)";
        QTest::newRow("three pairs")
            << "text files (*.txt)|*.txt|list files (*.lst)|*.lst|all files (*.*)|*.*"
            << "text files (*.txt);;list files (*.lst);;all files (*)";
        // Only the pattern *.* is rewritten, also in the middle of a list: "*.lst;*.*" becomes
        // "*.lst *", with blanks where the semicolons were.
        QTest::newRow("every file among other patterns") << "Some|*.lst;*.*"
                                                         << "Some (*.lst *)";
        QTest::newRow("description without the pattern") << "Lists|*.lst"
                                                         << "Lists (*.lst)";
        QTest::newRow("several patterns") << "Texts|*.txt;*.lst"
                                          << "Texts (*.txt *.lst)";
        // The text is read in pairs of description and pattern. Of the three pieces here the last
        // has no partner, so one pair comes out.
        QTest::newRow("unpaired description dropped") << "Lists|*.lst|Other"
                                                      << "Lists (*.lst)";
        QTest::newRow("empty") << ""
                               << "";
    }
    void qtFilter() {
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        QCOMPARE(QtFileDialog::qtFilter(filter), expected);
    }

    void fileDialogSetUp_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("acceptMode");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("confirmOverwrite");
        // This row and the next differ only in the flags, 4 against 6; that one bit decides
        // whether replacing a file is confirmed first.
        QTest::newRow("save replaces without asking")
            << int(FileDialog::Mode::Save) << 4 << int(QFileDialog::AcceptSave)
            << int(QFileDialog::AnyFile) << false;
        QTest::newRow("save asking first")
            << int(FileDialog::Mode::Save) << 6 << int(QFileDialog::AcceptSave)
            << int(QFileDialog::AnyFile) << true;
        QTest::newRow("open takes any name")
            << int(FileDialog::Mode::Open) << 4 << int(QFileDialog::AcceptOpen)
            << int(QFileDialog::AnyFile) << true;
        // Compared with the row above, the added 0x1000 moves the dialog from AnyFile to
        // ExistingFile, so a name that does not exist is refused.
        QTest::newRow("open of existing files only")
            << int(FileDialog::Mode::Open) << 0x1004 << int(QFileDialog::AcceptOpen)
            << int(QFileDialog::ExistingFile) << true;
    }
    void fileDialogSetUp() {
        QFETCH(int, mode);
        QFETCH(int, flags);
        QFETCH(int, acceptMode);
        QFETCH(int, fileMode);
        QFETCH(bool, confirmOverwrite);
        QTemporaryDir dir;
        QFileDialog dialog;
        // The dialog is set up but not run, so its properties can be read back without a user or a
        // nested event loop.
        QtFileDialog::configure(dialog, {"[Quorvane] Load Two Lists", dir.path(), flags,
                                         "text files (*.txt)|*.txt|all files (*.*)|*.*",
                                         static_cast<FileDialog::Mode>(mode)});
        QCOMPARE(dialog.windowTitle(), QString("[Quorvane] Load Two Lists"));
        QCOMPARE(dialog.directory().absolutePath(), QDir(dir.path()).absolutePath());
        QCOMPARE(dialog.nameFilters(), (QStringList{"text files (*.txt)", "all files (*)"}));
        QCOMPARE(dialog.selectedNameFilter(), QString("text files (*.txt)"));
        QCOMPARE(int(dialog.acceptMode()), acceptMode);
        QCOMPARE(int(dialog.fileMode()), fileMode);
        // Qt states this option the other way round, hence the negation: the option being set
        // means that no confirmation is asked.
        QCOMPARE(!dialog.testOption(QFileDialog::DontConfirmOverwrite), confirmOverwrite);
    }

    void commonDialogForgetsAnEarlierChoice() {
        ScriptedFileDialog dialogs;
        // One answer for two dialogs: the second finds the script used up and ends like a cancel.
        // FileName must then be empty; a name left from the first dialog would look like a fresh
        // choice.
        dialogs.script = {"/tmp/x.lst"};
        CommonDialog dialog("CmDialog1", dialogs);
        QCOMPARE(dialog.kind(), ControlKind::Other);
        dialog.DialogTitle = "t";
        dialog.ShowSave();
        QCOMPARE(dialog.FileName(), QString("/tmp/x.lst"));
        dialog.ShowOpen();
        QCOMPARE(dialog.FileName(), QString());
        QCOMPARE(dialogs.asked.size(), 2);
        QCOMPARE(dialogs.asked.front().title, QString("t"));
    }

    void messageBoxLooks_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("OK alone") << int(MessageBox::OkOnly) << QStringList{"OK"};
        QTest::newRow("abort, retry, ignore")
            << int(MessageBox::AbortRetryIgnore) << QStringList{"Abort", "Retry", "Ignore"};
    }
    void messageBoxLooks() {
        QFETCH(int, buttons);
        QFETCH(QStringList, shown);
        const auto box =
            QtMessageBox::build(" you clicked 0 ", static_cast<MessageBox::Buttons>(buttons));
        QCOMPARE(box->windowTitle(), QString("Quorvane"));
        QCOMPARE(box->icon(), QMessageBox::NoIcon);
        QCOMPARE(box->text(), QString(" you clicked 0 "));
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QStringList texts;
        // The ampersand only marks the shortcut letter, and the platform's style decides the order
        // of the buttons. Both are taken out of the comparison, by removing the one and sorting
        // the texts.
        for (QAbstractButton* button : box->buttons())
            texts << button->text().remove('&');
        texts.sort();
        shown.sort();
        QCOMPARE(texts, shown);
    }

    void messageBoxAnswers_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("pressed");
        QTest::addColumn<int>("answer");
        const int ari = MessageBox::AbortRetryIgnore;
        QTest::newRow("abort") << ari << int(QMessageBox::Abort) << int(MessageBox::Abort);
        QTest::newRow("retry") << ari << int(QMessageBox::Retry) << int(MessageBox::Retry);
        QTest::newRow("ignore") << ari << int(QMessageBox::Ignore) << int(MessageBox::Ignore);
        // Closing the box without a button has to map to one of the answers a caller can handle;
        // with Abort, Retry and Ignore that is Abort.
        QTest::newRow("closed without a button")
            << ari << int(QMessageBox::NoButton) << int(MessageBox::Abort);
        QTest::newRow("OK") << int(MessageBox::OkOnly) << int(QMessageBox::Ok)
                            << int(MessageBox::Ok);
    }
    void messageBoxAnswers() {
        QFETCH(int, buttons);
        QFETCH(int, pressed);
        QFETCH(int, answer);
        QCOMPARE(int(QtMessageBox::answerFor(static_cast<QMessageBox::StandardButton>(pressed),
                                             static_cast<MessageBox::Buttons>(buttons))),
                 answer);
    }

    // The loop turns once a slice has passed since its last turn, whether DoEvents or the
    // application's own loop took it; the calls between return without delivering what waits.
    void yieldTurnsTheLoopOncePerSlice() {
        // The yield reads this variable through the lambda, so time stands still between the lines
        // that change it.
        qint64 now = 1'000'000'000;
        QtYield yield([&] { return now; });
        int delivered = 0;
        QObject receiver;
        // A queued call is delivered only when an event loop turns, which makes the counter a
        // record of the turns that found something waiting.
        const auto post = [&] {
            QMetaObject::invokeMethod(
                &receiver, [&] { ++delivered; }, Qt::QueuedConnection);
        };
        post();
        yield.DoEvents();
        QCOMPARE(delivered, 0);
        // One nanosecond short of a full slice: the posted call must still wait. The next
        // nanosecond completes the slice and the same call is delivered.
        now += QtYield::SliceNs - 1;
        yield.DoEvents();
        QCOMPARE(delivered, 0);
        now += 1;
        yield.DoEvents();
        QCOMPARE(delivered, 1);
        post();
        now += QtYield::SliceNs - 1;
        yield.DoEvents();
        QCOMPARE(delivered, 1);
        // A turn of the application's own loop starts the slice again.
        now += 2;
        // Here SliceNs + 1 has passed since the last turn, so a turn is due, but the application's
        // own loop takes it. The slice then counts from this moment: SliceNs - 1 later DoEvents
        // still holds back, and one more nanosecond lets it turn.
        QCoreApplication::processEvents();
        QCOMPARE(delivered, 2);
        post();
        now += QtYield::SliceNs - 1;
        yield.DoEvents();
        QCOMPARE(delivered, 2);
        now += 1;
        yield.DoEvents();
        QCOMPARE(delivered, 3);
    }

    // Calls that come fast read the clock only now and then, yet the loop turns soon after
    // the slice has passed, whatever the pace of the calls.
    void yieldTurnsSoonAfterTheSliceAtAnyPace_data() {
        QTest::addColumn<qint64>("stepNs");
        QTest::newRow("a line a microsecond") << qint64(1'000);
        QTest::newRow("a line every 20 microseconds") << qint64(20'000);
        QTest::newRow("a line every 300 microseconds") << qint64(300'000);
        QTest::newRow("a line every 3 ms") << qint64(3'000'000);
    }
    void yieldTurnsSoonAfterTheSliceAtAnyPace() {
        QFETCH(qint64, stepNs);
        qint64 now = 1'000'000'000;
        const qint64 start = now;
        QtYield yield([&] { return now; });
        int delivered = 0;
        QObject receiver;
        QMetaObject::invokeMethod(
            &receiver, [&] { ++delivered; }, Qt::QueuedConnection);
        // The cap of ten slices ends the loop if the yield does not turn at all; the count below
        // then fails instead of the test hanging.
        while (delivered == 0 && now - start < 10 * QtYield::SliceNs) {
            now += stepNs;
            yield.DoEvents();
        }
        QCOMPARE(delivered, 1);
        QVERIFY(now - start >= QtYield::SliceNs);
        // The turn may come late by one step of the caller or by an eighth of a slice, whichever
        // is longer. A slow caller cannot be noticed between its calls, and a fast one is allowed
        // a few calls without a look at the clock.
        QVERIFY2(now - start <= QtYield::SliceNs + std::max(stepNs, QtYield::SliceNs / 8),
                 qPrintable(QString("turned %1 ns after the start").arg(now - start)));
    }

    void keyCodes() {
        QCOMPARE(ListView::virtualKeyCode(Qt::Key_Delete), 46);
        QCOMPARE(ListView::virtualKeyCode(Qt::Key_A), 65);
        // A key without a mapping gives 0.
        QCOMPARE(ListView::virtualKeyCode(Qt::Key_Period), 0);
    }
};

} // namespace quorvane::test

QTEST_MAIN(quorvane::test::tst_services)
#include "tst_services.moc"
