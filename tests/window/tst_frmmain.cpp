/*
 * Tests the main window from the outside: what it holds at the start, where its controls stand and
 * what they say, its dialogs and saved state, and how it answers keys, tooltips and screen
 * readers. Each test builds a WindowFixture of its own; those that need loaded lists show it
 * first, the others read the window as constructed. Expected values are literals or come from the
 * WindowDesign table, partly through startItems() and creationOrder(). The data folder is shared
 * by the tests, so init() empties it before each one, which relies on initTestCase() having turned
 * on test mode.
 */
#include "startcontents.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QHash>
#include <QHelpEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QToolTip>

namespace quorvane::test {

class tst_frmmain : public QObject {
    Q_OBJECT
    static QString dataLocation() {
        // Looked up at each call and not kept, because the answer changes once test mode is on.
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }

private slots:
    // Test mode moves the standard paths away from the user's real ones. It must be on before
    // init() runs, since init() deletes the folder that dataLocation() names.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        // Guards the deletion below: a failing QVERIFY returns from init() at once, so a path
        // without the test mode's marker is not removed, and Qt Test does not run the test
        // function either.
        QVERIFY(dataLocation().contains("/.qttest/"));
        QDir(dataLocation()).removeRecursively();
    }
    // init() clears the folder before a test, so what the last test wrote is still there to be
    // removed.
    void cleanupTestCase() { QDir(dataLocation()).removeRecursively(); }

    void greetingComesBeforeTheWindowAndItsStartItems() {
        WindowFixture f;
        QVERIFY(f.messages.asked.isEmpty());
        // Both start with values that the checks below reject, so the test also fails if the
        // greeting never opens and whileOpen is not run.
        bool visible = true;
        int list1Count = -1;
        f.messages.whileOpen = [&](const QString&) {
            visible = f.window.isVisible();
            list1Count = f.list("list1").ListCount();
        };
        // Shown on the window itself and not with f.show(): other tests count no messages after
        // f.show(), so the greeting could not be read back from there.
        f.window.show();
        QCOMPARE(f.messages.texts(),
                 QStringList{"need help, question, dont understand, hover over what it is and a "
                             "tool tip will show up"});
        QCOMPARE(f.messages.asked.front().buttons, MessageBox::OkOnly);
        QVERIFY(!visible);
        QCOMPARE(list1Count, 0);
        QVERIFY(f.window.isVisible());

        // The greeting and the filling of list1 belong to the first show alone. A second one must
        // leave 1 message and 10 items, not 2 and 20.
        f.window.hide();
        f.window.show();
        QCOMPARE(f.messages.asked.size(), 1);
        QCOMPARE(f.list("list1").ListCount(), 10);
    }

    // One row per list of the design table, so a list added to the table is tested without a
    // change here.
    void startContents_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        for (const QString& name : WindowDesign::listNames())
            QTest::newRow(qPrintable(name)) << name << startItems(name);
    }
    void startContents() {
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        WindowFixture f;
        QVERIFY(f.show());
        QtListBox& list = f.list(name);
        QCOMPARE(itemsOf(list), items);
        QCOMPARE(shownItemsOf(list), items);
        // -1 stands for no current item: filling a list must not make one of its items current.
        QCOMPARE(list.ListIndex(), -1);
    }

    // The first paint shows the start items in lists already laid out for them: nothing is
    // left for a later pass that would lay the lists out and paint the window again.
    void startItemsAreReadyForTheFirstPaint() {
        WindowFixture f;
        // The test runs no event loop between this call and the readings below, so they see what
        // show() alone has done. Waiting for the exposure and processing events afterwards gives a
        // postponed layout its chance to change them.
        f.window.show();
        QHash<QString, int> scrollRange;
        for (const QString& name : WindowDesign::listNames()) {
            QtListBox& list = f.list(name);
            QVERIFY2(list.showsLatest(), qPrintable(name));
            QCOMPARE(list.widget()->model()->rowCount(), int(list.ListCount()));
            // The maximum follows from the laid-out rows and the height of the view, so a later
            // layout pass with another result would show up as another maximum.
            scrollRange.insert(name, list.widget()->verticalScrollBar()->maximum());
        }
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        QCoreApplication::processEvents();
        for (const QString& name : WindowDesign::listNames()) {
            QCOMPARE(f.list(name).widget()->verticalScrollBar()->maximum(),
                     scrollRange.value(name));
        }
    }

    void designItemsArePresentBeforeLoad() {
        WindowFixture f;
        // The window is not shown here. List7 and List8 have their items from construction on,
        // while List5 gets its own at the load and is still empty.
        QCOMPARE(f.list("List7").ListCount(), 9);
        QCOMPARE(f.list("List8").ListCount(), 4);
        QCOMPARE(f.list("List5").ListCount(), 0);
    }

    void startTexts() {
        WindowFixture f;
        QVERIFY(f.show());
        QCOMPARE(f.caption("Label1"), QString("lst count"));
        QCOMPARE(f.caption("Label4"), QString("status"));
        QCOMPARE(f.window.textBox("Text1").Text(), QString("add to list"));
        QCOMPARE(f.window.textBox("Text2").Text(), QString("file path to save/load"));
        QCOMPARE(f.window.textBox("Text3").Text(), QString());
        QCOMPARE(f.window.textBox("Text4").Text(), QString());
        QCOMPARE(f.window.textBox("Text5").Text(),
                 QString("search top list for a string to add to bottom"));
        // A text longer than its box shows its start.
        QCOMPARE(f.edit("Text5").cursorPosition(), 0);
    }

    void controlsInCreationOrder() {
        WindowFixture f;
        const QStringList expected = creationOrder();
        const Controls& controls = f.window.controls();
        QStringList names;
        for (Control* control : controls)
            names << control->Name();
        QCOMPARE(names, expected);

        for (Control* control : controls) {
            const QString name = control->Name();
            // The expected kind is derived from the name. Case is ignored for lists because of
            // "list1"; "Text1" is matched as written; the rest, such as "Command6" or "Label1",
            // must be Other.
            const ControlKind kind = name.startsWith("List", Qt::CaseInsensitive)
                                         ? ControlKind::ListBox
                                     : name.startsWith("Text") ? ControlKind::TextBox
                                                               : ControlKind::Other;
            QVERIFY2(control->kind() == kind, qPrintable(name));
            // The common dialog is a member of the collection, but it is not looked up as a
            // widget, so its check ends with the kind.
            if (name == "CmDialog1")
                continue;
            QCOMPARE(f.window.widget(name)->objectName(), name);
            // Each entry is the control the panels use, not a copy.
            if (kind == ControlKind::ListBox)
                QCOMPARE(control, static_cast<Control*>(&f.list(name)));
            // The cast gives both sides one pointer type, so it is the Form part of the window
            // that a list must name as its parent.
            if (kind == ControlKind::ListBox)
                QCOMPARE(control->as<ListBox>()->Parent(), static_cast<Form*>(&f.window));
        }
    }

    void listSettings() {
        WindowFixture f;
        QVERIFY(f.list("list1").Sorted());
        QCOMPARE(f.list("List5").MultiSelect(), ListBox::MultiSelectMode::Extended);
        QCOMPARE(f.list("List5").widget()->selectionMode(), QAbstractItemView::ExtendedSelection);
        // The drag and drop modes must reach the widgets: drag mode 1 shows as dragEnabled(), drop
        // mode 1 as acceptDrops(). List5 gives items and takes none, List6 takes them, so a drag
        // goes from the top list to the bottom one.
        QCOMPARE(f.list("List5").OLEDragMode(), 1);
        QVERIFY(f.list("List5").widget()->dragEnabled());
        QVERIFY(!f.list("List5").widget()->acceptDrops());
        QCOMPARE(f.list("List6").OLEDropMode(), 1);
        QVERIFY(f.list("List6").widget()->acceptDrops());
        // Only the list that the search and the drop look into again and again keeps an index.
        for (Control* control : f.window.controls()) {
            if (auto* list = control->as<ListBox>())
                QCOMPARE(list->settings().keepsSearchIndex, list->Name() == "List6");
        }
        // List6 belongs to this group in spite of its drop mode: plain means unsorted, without
        // multiple selection and not a source of drags.
        for (const char* plain : {"List2", "List3", "List4", "List6", "List7", "List10"}) {
            QtListBox& list = f.list(plain);
            QVERIFY(!list.Sorted());
            QCOMPARE(list.MultiSelect(), ListBox::MultiSelectMode::None);
            QCOMPARE(list.OLEDragMode(), 0);
        }
    }

    void window() {
        WindowFixture f;
        QVERIFY(f.show());
        QCOMPARE(f.window.Name(), QString("frmmain"));
        QVERIFY(f.window.windowTitle().startsWith("Quorvane - "));
        // The bare prefix would satisfy startsWith() as well, so the title must be longer than its
        // 11 characters.
        QVERIFY(f.window.windowTitle().size() > int(strlen("Quorvane - ")));
        // A twip is 1/1440 inch, so 15 of them per pixel mean 96 pixels per inch.
        QCOMPARE(f.window.TwipsPerPixelX(), 15.0f);
        QCOMPARE(f.window.size(), QSize(509, 413));
        // Equal minimum and maximum sizes keep the user from resizing the window, which goes with
        // the missing maximize button below.
        QCOMPARE(f.window.minimumSize(), f.window.maximumSize());
        const Qt::WindowFlags flags = f.window.windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
    }

    void everyControlUsesTheWindowFont() {
        WindowFixture f;
        for (Control* control : f.window.controls()) {
            QWidget* widget = f.window.widget(control->Name());
            if (widget == nullptr)
                continue;
            const QFont font = widget->font();
            // family() gives back the name that was asked for, even where no such font is
            // installed. The face really in use comes from QFontInfo below.
            QCOMPARE(font.family(), QString("Arial"));
            // At 96 pixels per inch this is 9 pixels: 6.75 * 96 / 72.
            QCOMPARE(font.pointSizeF(), 6.75);
            // Without a metric-compatible face the captions no longer fit their controls.
            const QString face = QFontInfo(font).family();
            QVERIFY2(face == "Arial" || face == "Liberation Sans", qPrintable(face));
        }
    }

    void controlDesign_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("container");
        // Relative to the container, as QWidget::geometry() is to the parent. Frame3 at (64, 48)
        // inside Frame2 at (208, 0) therefore stands at (272, 48) in the window.
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("Frame1") << "Frame1"
                                << "frmmain" << QRect(8, 0, 193, 137) << "function set 1 (misc)"
                                << "";
        // The blank after the opening bracket is part of the caption; the comparison is exact and
        // would notice its loss.
        QTest::newRow("Frame2 caption blank")
            << "Frame2"
            << "frmmain" << QRect(208, 0, 177, 137) << "function set 2 ( save and load)"
            << "";
        QTest::newRow("Frame3 inside Frame2") << "Frame3"
                                              << "Frame2" << QRect(64, 48, 105, 17) << ""
                                              << "";
        QTest::newRow("Frame6 inside Frame5") << "Frame6"
                                              << "Frame5" << QRect(8, 160, 161, 17) << ""
                                              << "";
        QTest::newRow("Frame10 tooltip")
            << "Frame10"
            << "frmmain" << QRect(392, 112, 113, 81) << "click for a msgbox"
            << "when you click something it matches it up with what you clicked and will give a "
               "msg with what you pressed";
        QTest::newRow("List8 no tooltip") << "List8"
                                          << "Frame10" << QRect(8, 16, 97, 52) << ""
                                          << "";
        QTest::newRow("Command3")
            << "Command3"
            << "Frame1" << QRect(56, 64, 129, 17) << "Copy List To Clipboard"
            << "This clears your clipboard, then copies list1 to your clipboard, by pressing "
               "CTRL+V you will paste the contents of list1 anywhere you want.";
        QTest::newRow("Command9 backslashes")
            << "Command9"
            << "Frame2" << QRect(64, 72, 105, 17) << "save with custom path"
            << "by entering a path ie: c:\\windows\\desktop\\ into the textbox located at the "
               "bottom of this frame, and pressing save it will save a textbox without using "
               "common dialog";
        QTest::newRow("Command10 taller")
            << "Command10"
            << "Frame2" << QRect(64, 88, 105, 20) << "load with custom path"
            << "by entering a file path to load a .lst file from "
               "you will load it into the list located on the left "
               "of this frame.";
        QTest::newRow("Text1") << "Text1"
                               << "Frame1" << QRect(56, 112, 73, 18) << "add to list"
                               << "add any kind of text to the listbox, press add or press enter "
                                  "to have it add to the list";
        QTest::newRow("Label4 whole width")
            << "Label4"
            << "Frame4" << QRect(0, 160, 193, 17) << "status"
            << "shows whats going on with list item counts, updated by a click of anything "
               "inside the frame";
        // The 30 blanks in front count as part of the caption and are compared literally.
        QTest::newRow("Label5 leading blanks")
            << "Label5"
            << "Frame5" << QRect(8, 112, 161, 49)
            << QString(30, ' ') +
                   "drag from top list to bottom, you can multi-select and then drag/drop, "
                   "double clicking bottom list item will remove selected"
            << "";
        QTest::newRow("List5") << "List5"
                               << "Frame5" << QRect(8, 16, 161, 40) << ""
                               << "click and drag a single item from here, to the bottom list. or "
                                  "multiselect from the top list down into the bottom list.";
        QTest::newRow("Command21")
            << "Command21"
            << "frame7" << QRect(8, 48, 129, 12) << "Load previous saved saved"
            << "loads the previous saved form state by using a sub from "
               "the module";
        QTest::newRow("Command23") << "Command23"
                                   << "Frame11" << QRect(8, 80, 97, 12) << "Load From: add2"
                                   << "loads from the sub in the module 'add2'";
        QTest::newRow("Label2 short") << "Label2"
                                      << "Frame4" << QRect(24, 16, 49, 9) << "listbox one:"
                                      << "";
    }
    void controlDesign() {
        QFETCH(QString, name);
        QFETCH(QString, container);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(QString, toolTip);
        WindowFixture f;
        QWidget* widget = f.window.widget(name);
        QVERIFY(widget != nullptr);
        // The direct parent is compared, so a control that looks right on screen but hangs under
        // another panel fails here, before its geometry is read against the wrong origin.
        QCOMPARE(widget->parentWidget()->objectName(), container);
        QCOMPARE(widget->geometry(), geometry);
        // A list has no caption, so the empty one in its row is not compared. inherits() also
        // matches classes derived from QListView.
        if (!f.window.widget(name)->inherits("QListView"))
            QCOMPARE(f.caption(name), caption);
        QCOMPARE(widget->toolTip(), toolTip);
    }

    void alignmentAndBackground() {
        WindowFixture f;
        QVERIFY(f.edit("Text1").alignment() & Qt::AlignHCenter);
        QVERIFY(!(f.edit("Text2").alignment() & Qt::AlignHCenter));
        auto* label4 = f.window.widget<QLabel>("Label4");
        QVERIFY(label4->alignment() & Qt::AlignHCenter);
        // Label4 lets the frame behind it show through, while Label5 fills its own background.
        QVERIFY(!label4->autoFillBackground());
        QVERIFY(f.window.widget<QLabel>("Label5")->autoFillBackground());
    }

    void clearButtonIsDrawnAboveTheLabel() {
        WindowFixture f;
        QVERIFY(f.show());
        QWidget* frame5 = f.window.widget("Frame5");
        QWidget* button = f.window.widget("Command19");
        const QPoint insideBoth = button->geometry().center();
        // Makes sure that the label really covers this point. If it did not, childAt() would find
        // the button whatever the stacking order.
        QVERIFY(f.window.widget("Label5")->geometry().contains(insideBoth));
        // childAt() gives the topmost visible child at the point, which is why the window has to
        // be shown first.
        QCOMPARE(frame5->childAt(insideBoth), button);
    }

    void frameToolTipStaysWithTheFrame() {
        WindowFixture f;
        QVERIFY(f.show());
        // In an item view the viewport is the widget under the mouse, so it is the one that
        // receives the event.
        QWidget* list8 = f.list("List8").widget()->viewport();
        const QPoint overList(list8->width() / 2, list8->height() - 2);
        QHelpEvent overList8(QEvent::ToolTip, overList, list8->mapToGlobal(overList));
        // Qt passes a tooltip event that a widget leaves unanswered on to its parent. List8 has no
        // text of its own, so without a stop on the way the tip of Frame10 would appear over the
        // list.
        QCoreApplication::sendEvent(list8, &overList8);
        QVERIFY(!QToolTip::isVisible() || QToolTip::text().isEmpty());

        QWidget* frame10 = f.window.widget("Frame10");
        // A point 2 pixels from the left edge, where the frame itself is hit: List8 begins at x =
        // 8.
        const QPoint border(2, frame10->height() - 3);
        QHelpEvent overFrame(QEvent::ToolTip, border, frame10->mapToGlobal(border));
        QCoreApplication::sendEvent(frame10, &overFrame);
        QCOMPARE(QToolTip::text().replace('\n', ' '), frame10->toolTip());
        QToolTip::hideText();
    }

    // Shown tooltips keep their text but are broken at blanks into lines that fit a narrow
    // box, so that none runs wider than the window.
    void toolTipsAreShownWrapped() {
        WindowFixture f;
        QVERIFY(f.show());
        // Widths are measured in the font that tooltips are painted with, not in the window's
        // smaller one.
        const QFontMetrics metrics(QToolTip::font());
        int shown = 0;
        for (Control* control : f.window.controls()) {
            QWidget* widget = f.window.widget(control->Name());
            if (widget == nullptr || widget->toolTip().isEmpty())
                continue;
            const QPoint at = widget->rect().center();
            QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
            QCoreApplication::sendEvent(widget, &help);
            const QString text = QToolTip::text();
            // Wrapping puts a line break in the place of a blank and changes nothing else, so
            // turning the breaks back into blanks must give the full text.
            QCOMPARE(QString(text).replace('\n', ' '), widget->toolTip());
            // A line may be up to 360 pixels wide. A longer one passes if it holds no blank, as
            // there is then no place to break it; a long path is such a case.
            for (const QString& line : text.split('\n'))
                QVERIFY2(metrics.horizontalAdvance(line) <= 360 || !line.contains(' '),
                         qPrintable(line));
            ++shown;
        }
        QToolTip::hideText();
        // Without this the test would pass even if the loop had skipped all controls and compared
        // nothing.
        QVERIFY(shown > 0);
    }

    void fileDialogSteps() {
        WindowFixture f;
        // The script holds one answer for two dialogs: the save gets a.lst, and the load finds
        // none left, which counts as cancelled.
        f.dialogs.script = {f.dir.filePath("a.lst")};
        const QString filter = "list files (*.lst)|*.lst|all files or custom (*.*)|*.*";
        QVERIFY(f.show());
        f.press("Command4"); // "save w/ com. dialog"
        QCOMPARE(f.window.CmDialog1().FileName(), f.dir.filePath("a.lst"));
        QVERIFY(QFileInfo(f.dir.filePath("a.lst")).isFile());
        f.press("Command7"); // "load w/ com. dialog", cancelled
        // After the cancelled load the name must be empty. If a.lst from the save were still here,
        // a caller could not tell a cancelled dialog from an accepted one.
        QCOMPARE(f.window.CmDialog1().FileName(), QString());
        QCOMPARE(f.dialogs.asked.size(), 2);
        const FileDialog::Request& save = f.dialogs.asked.front();
        QCOMPARE(save.title, QString("[quorvane] Save"));
        QCOMPARE(save.initDir, f.dir.path());
        QCOMPARE(save.flags, 4);
        QCOMPARE(save.filter, filter);
        QCOMPARE(save.mode, FileDialog::Mode::Save);
        QCOMPARE(f.dialogs.asked.back().mode, FileDialog::Mode::Open);
    }

    // The form-state file and the dialogs' start folder share one place: the program's folder,
    // or the user's data folder for a program run from its installed layout, made before the
    // dialog opens.
    void stateAndDialogFolder_data() {
        QTest::addColumn<bool>("writable");
        QTest::newRow("program run where it was built") << true;
        QTest::newRow("program run as installed") << false;
    }
    void stateAndDialogFolder() {
        QFETCH(bool, writable);
        QTemporaryDir program;
        // Both rows get the same tree, laid out like an installed program: bin beside
        // share/applications with a desktop entry. What differs is the folder the program is said
        // to run from.
        QVERIFY(QDir(program.path()).mkpath("bin"));
        QVERIFY(QDir(program.path()).mkpath("share/applications"));
        QFile entry(program.filePath("share/applications/org.quorvane.Quorvane.desktop"));
        // Opening for writing creates the file. It stays empty, so the test rests on its being
        // there and not on its content.
        QVERIFY(entry.open(QIODevice::WriteOnly));
        // Seen from bin the desktop entry lies under ../share/applications; seen from the root it
        // does not. So the first row must keep its files in the program's folder, and the second
        // in the user's data folder.
        const QString programDirectory = writable ? program.path() : program.filePath("bin");
        const QString expected = writable ? program.path() : dataLocation();
        WindowFixture f(WindowOptions{.programDirectory = programDirectory});
        QVERIFY(f.show());

        bool existedWhileOpen = false;
        // Looked up while the dialog is open, because afterwards a folder made too late would look
        // the same as one made in time.
        f.dialogs.whileOpen = [&](const FileDialog::Request& request) {
            existedWhileOpen = QFileInfo(request.initDir).isDir();
        };
        for (const char* button : {"Command4", "Command7", "Command12", "Command13"}) {
            // Reset for each button, so that the result of an earlier dialog cannot stand in for
            // one that did not open.
            existedWhileOpen = false;
            f.press(button);
            QCOMPARE(f.dialogs.asked.back().initDir, expected);
            QVERIFY(existedWhileOpen);
        }

        // Text4 stands for the whole form state: "kept" is saved by Command20, then overwritten
        // with "changed", and Command21 must bring "kept" back. Without the overwriting, a load
        // that did nothing would pass.
        f.window.textBox("Text4").setText("kept");
        f.press("Command20");
        QVERIFY(QFileInfo(QDir(expected).filePath("frmmain.set")).isFile());
        f.window.textBox("Text4").setText("changed");
        f.press("Command21");
        QCOMPARE(f.window.textBox("Text4").Text(), QString("kept"));
        QCOMPARE(f.messages.asked.size(), 0);
        // The program's own folder is not left behind for the data folder, nor the other way.
        QCOMPARE(QFileInfo::exists(dataLocation()), !writable);
        // init() removed the data folder, so if it exists now this test made it. The program's
        // folder, listed by name, may hold the tree from above and the state file and nothing
        // more; in the installed row bin must still be empty.
        if (writable)
            QCOMPARE(QDir(program.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                     (QStringList{"bin", "frmmain.set", "share"}));
        else
            QVERIFY(QDir(program.filePath("bin")).isEmpty());
    }

    // What the user does on screen reaches the panels through their one entry, UserActions:
    // each action once, named by its control and event, and a Click that a handler raises in
    // another list nested inside it.
    void screenEventsEnterThroughUserActions() {
        WindowFixture f;
        QVERIFY(f.show());
        UserActions& actions = f.window.panels().actions();
        // An entry reads depth, control, event. "2 List4 Click" is a Click that started while
        // another action, here the Click of List3, was still running.
        QStringList seen;
        connect(&actions, &UserActions::started, this,
                [&](const QString& control, const QByteArray& event) {
                    seen << QString("%1 %2 %3")
                                .arg(actions.depth())
                                .arg(control, QString::fromLatin1(event));
                });
        f.press("Command19");
        // Setting the text by code is no user action and leaves no entry. Return in Text5 arrives
        // as the Click of Command16, whose search supplies the List6 items used further down.
        f.edit("Text5").setText("drag");
        QTest::keyClick(&f.edit("Text5"), Qt::Key_Return);
        f.clickItem("List3", 1);
        // A plain click on List6 leaves no entry of its own in the expected list. It makes an item
        // current, so that the Delete key after it has something to act on.
        f.clickItem("List6", 0);
        QTest::keyClick(f.list("List6").widget(), Qt::Key_Delete);
        f.clickItem("List6", 0); // the press of a double-click
        f.doubleClickItem("List6", 0);
        QTest::keyClick(&f.edit("Text1"), Qt::Key_A);
        QCOMPARE(seen, (QStringList{"1 Command19 Click", "1 Command16 Click", "1 List3 Click",
                                    "2 List4 Click", "1 List6 KeyUp", "1 List6 DblClick",
                                    "1 Text1 KeyPress"}));
        // Back at 0, so each action that was started has also been left, the nested one included.
        QCOMPARE(actions.depth(), 0);
    }

    // Tab visits every control that takes focus once, panel by panel, starting where the window
    // opens; reaching a list by Tab
    // is not a click on it, so no list gets a current item and no message shows.
    void tabOrder() {
        WindowFixture f;
        QVERIFY(f.show());
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        // The table's order (pinned in tst_windowdesign), round to the start again.
        QStringList expected;
        for (const ControlDesign* design : WindowDesign::tabOrder())
            expected << design->name;
        // The first name is repeated at the end to close the circle: for n controls the loop below
        // presses Tab n times and must finish where it began.
        expected << expected.first();
        QCOMPARE(expected.first(), QString("Command1"));
        // The window opens in Text1 (tst_keyboard); the order starts at the top of the first panel.
        QVERIFY(QApplication::focusWidget() != nullptr);
        f.window.widget("Command1")->setFocus(Qt::TabFocusReason);
        QStringList visited{QApplication::focusWidget()->objectName()};
        for (qsizetype k = 1; k < expected.size(); ++k) {
            // The key goes to the widget that has the focus at that moment, as a real key press
            // would, so one wrong step shows in the rest of the list too.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);

        // The focus is on the first control again, so Shift+Tab must lead to the last one. That is
        // at size() - 2, because the final entry is the repeated first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), expected.at(expected.size() - 2));

        // The walk shows that the controls in the table are reached; this looks for others that
        // take focus by Tab but are not in it. Widgets without an object name are left out, and in
        // a set the repeated first name counts once.
        QSet<QString> focusable;
        for (QWidget* widget : f.window.findChildren<QWidget*>()) {
            if (widget->focusPolicy() & Qt::TabFocus && !widget->objectName().isEmpty())
                focusable.insert(widget->objectName());
        }
        QCOMPARE(focusable, QSet<QString>(expected.begin(), expected.end()));

        // Checked after the full round: if Tab set a current item in a list, that could raise its
        // Click and change other controls.
        for (Control* control : f.window.controls()) {
            if (auto* list = control->as<ListBox>())
                QVERIFY2(list->ListIndex() == -1, qPrintable(list->Name()));
        }
        QCOMPARE(f.messages.asked.size(), 0);
    }

    // With no current item to carry it, a list shows keyboard focus on its top row, and
    // only while it has the focus.
    void aListReachedByTabShowsItsFocus() {
        WindowFixture f;
        QVERIFY(f.show());
        QApplication::setActiveWindow(&f.window);
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        QWidget* viewport = f.list("List2").widget()->viewport();
        // Command4 comes just before List2 in the tab order, so one Tab enters the list and the
        // next leaves it.
        f.window.widget("Command4")->setFocus(Qt::OtherFocusReason);
        f.itemCentre(f.list("List2"), 0); // laid out as it is shown
        const QImage unfocused = viewport->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString("List2"));
        QCOMPARE(f.list("List2").ListIndex(), ListBox::Index(-1));
        // The pixels are compared because ListIndex() stays at -1 and says nothing about the
        // focus. The picture must change on entering the list and be the same as before once it is
        // left.
        QVERIFY(viewport->grab().toImage() != unfocused);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(viewport->grab().toImage(), unfocused);
    }

    // A screen reader calls a list under a label by the label's text, the others by their
    // panel's purpose and their place in it.
    void listsAreNamedByTheirPanel_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessibleName");
        QTest::newRow("list1") << "list1"
                               << "function set 1, list";
        QTest::newRow("List2") << "List2"
                               << "function set 2, list";
        QTest::newRow("List3") << "List3"
                               << "listbox one:";
        QTest::newRow("List4") << "List4"
                               << "listbox two:";
        QTest::newRow("List5") << "List5"
                               << "function set 4, top list";
        QTest::newRow("List6") << "List6"
                               << "function set 4, bottom list";
        QTest::newRow("List7") << "List7"
                               << "horizontal scroll bar, list";
        QTest::newRow("List8") << "List8"
                               << "click for a msgbox, list";
        QTest::newRow("List9") << "List9"
                               << "load sub from add1, list";
        QTest::newRow("List10") << "List10"
                                << "load sub from add2, list";
    }
    void listsAreNamedByTheirPanel() {
        QFETCH(QString, name);
        QFETCH(QString, accessibleName);
        // The window is not shown: a list must have its accessible name from construction on.
        WindowFixture f;
        QCOMPARE(f.list(name).widget()->accessibleName(), accessibleName);
    }

    // What a screen reader reads: the window's accessibility tree, walked through QAccessible
    // from the window down. Every list and text box is there under a name of its own, every
    // button under its caption, every frame as a group under its caption, and the decorative
    // boxes not at all.
    void accessibilityTree() {
        WindowFixture f;
        QVERIFY(f.show());
        QHash<QString, QAccessibleInterface*> nodes; // by object name
        // The tree is walked breadth first: a node is taken from the front and its children are
        // added at the back. Nodes without an object name are not recorded, but their children are
        // still visited.
        QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(&f.window)};
        while (!pending.isEmpty()) {
            QAccessibleInterface* node = pending.takeFirst();
            QVERIFY(node != nullptr && node->isValid());
            QVERIFY(node->object() != nullptr);
            if (!node->object()->objectName().isEmpty())
                nodes.insert(node->object()->objectName(), node);
            // A list's children are its items, not controls.
            if (node->role() == QAccessible::List)
                continue;
            for (int k = 0; k < node->childCount(); ++k) {
                QAccessibleInterface* child = node->child(k);
                QVERIFY(child != nullptr);
                // The links must agree in both directions: child k has to be found again at index
                // k, and its parent has to lead back to this node's object.
                QCOMPARE(node->indexOfChild(child), k);
                QCOMPARE(child->parent()->object(), node->object());
                pending << child;
            }
        }
        using Kind = ControlDesign::Kind;
        // Names of the buttons, text boxes and lists met so far. Two with the same name could not
        // be told apart by ear.
        QSet<QString> spoken;
        for (const ControlDesign& design : WindowDesign::controls()) {
            // value() gives a null pointer for a name that the walk did not meet, which is what
            // boxes and the common dialog must have.
            QAccessibleInterface* node = nodes.value(design.name);
            const QByteArray name = design.name.toUtf8();
            // A case that ends in continue skips the checks after the switch; one that ends in
            // break goes on to them. So buttons, text boxes and lists need a name that is not
            // empty and not used twice, while frames may share a caption and labels just have to
            // be there.
            switch (design.kind) {
            case Kind::Box:
            case Kind::CommonDialog:
                QVERIFY2(node == nullptr, name);
                continue;
            case Kind::Frame:
                QVERIFY2(node != nullptr, name);
                QCOMPARE(node->role(), QAccessible::Grouping);
                QCOMPARE(node->text(QAccessible::Name), design.caption);
                continue;
            case Kind::Label:
                QVERIFY2(node != nullptr, name);
                continue;
            case Kind::CommandButton:
                QVERIFY2(node != nullptr, name);
                QCOMPARE(node->role(), QAccessible::Button);
                QCOMPARE(node->text(QAccessible::Name), design.caption);
                break;
            case Kind::TextBox:
                QVERIFY2(node != nullptr, name);
                QCOMPARE(node->role(), QAccessible::EditableText);
                // A text box has no caption to be known by, so its name comes from the
                // accessibleName of the table, as it does for a list.
                QCOMPARE(node->text(QAccessible::Name), design.accessibleName);
                break;
            case Kind::ListBox:
                QVERIFY2(node != nullptr, name);
                QCOMPARE(node->role(), QAccessible::List);
                QCOMPARE(node->text(QAccessible::Name), design.accessibleName);
                break;
            }
            const QString spokenName = node->text(QAccessible::Name);
            QVERIFY2(!spokenName.isEmpty(), name);
            QVERIFY2(!spoken.contains(spokenName), qPrintable(spokenName));
            spoken.insert(spokenName);
        }
    }
};

} // namespace quorvane::test

QTEST_MAIN(quorvane::test::tst_frmmain)
#include "tst_frmmain.moc"
