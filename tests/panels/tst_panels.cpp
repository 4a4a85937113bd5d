/*
 * Builds the window's panels on in-memory controls and checks how they are wired to them. The
 * first test makes a form from WindowDesign::controls() with one control left out or swapped, and
 * expects the WindowPanels constructor to throw. The others use a complete MemoryWindow, connect
 * their listeners first, then act as the user would and look at which signals came, in which order
 * and how deeply nested. Listeners have to be in place before the action, since a signal is not
 * kept for those who connect later.
 */
#include "listhelpers.h"
#include "memorywindow.h"
#include "windowpanels.h"

#include <QSignalSpy>
#include <QTest>

namespace quorvane::test {

// The panels on the window without a screen: how each finds its controls and hears their
// events.
class tst_Panels : public QObject {
    Q_OBJECT

private slots:
    // A panel finds its controls by name when it is made: a window that lacks one, or has one
    // of another kind under that name, fails there, whatever the build.
    void missingControlFailsAtStart_data() {
        // When replaced is false the named control is simply not added; when it is true a label
        // takes its name, so a lookup by name succeeds but the kind is wrong.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("a list left out") << "List7" << false;
        QTest::newRow("a button left out") << "Command16" << false;
        QTest::newRow("a label left out") << "Label4" << false;
        QTest::newRow("the file dialog left out") << "CmDialog1" << false;
        QTest::newRow("a text box where a list was") << "List3" << true;
        QTest::newRow("a label where a button was") << "Command1" << true;
    }
    void missingControlFailsAtStart() {
        QFETCH(QString, name);
        QFETCH(bool, replaced);
        MemoryForm form(WindowDesign::formName());
        ScriptedFileDialog dialogs;
        for (const ControlDesign& design : WindowDesign::controls()) {
            if (design.name == name) {
                if (replaced)
                    form.add<MemoryLabel>(design.name);
                // Skips the switch, so that the designed control is not added beside the label
                // that replaces it.
                continue;
            }
            switch (design.kind) {
            case ControlDesign::Kind::TextBox:
                form.add<MemoryTextBox>(design.name);
                break;
            case ControlDesign::Kind::ListBox:
                form.addList(design.name, design.list);
                break;
            case ControlDesign::Kind::CommandButton:
                form.add<MemoryCommandButton>(design.name);
                break;
            case ControlDesign::Kind::Label:
                form.add<MemoryLabel>(design.name);
                break;
            case ControlDesign::Kind::CommonDialog:
                form.add<CommonDialog>(design.name, dialogs);
                break;
            default:
                // Other kinds are still added under their names, so the control of this row is the
                // one difference from the design.
                form.add<PlainControl>(design.name);
            }
        }
        // Lends only its services to the panels under test. It is made without handlers, and its
        // own controls play no part, as the panels are given the form above.
        MemoryWindow spare(MemoryWindow::Handlers::None);
        try {
            WindowPanels panels(form, spare.services);
            QFAIL("the panels were made without their controls");
        } catch (const MissingControl& missing) {
            // Matching the end of the message, with the blank before "named", ties the failure to
            // this very control: a message about Command16 would not pass for Command1.
            QVERIFY2(QString::fromStdString(missing.what()).endsWith(" named " + name),
                     missing.what());
        }
    }

    // Every handler runs inside UserActions, once per event, with the control and event named;
    // a Click that a handler raises in another list comes nested.
    void everyEventEntersThroughUserActions() {
        MemoryWindow window;
        UserActions& actions = window.panels->actions();
        QSignalSpy started(&actions, &UserActions::started);
        QSignalSpy finished(&actions, &UserActions::finished);
        QList<int> depths;
        // Takes the depth at the moment each action starts. The spies keep only the signal's
        // arguments, and the depth is back to 0 by the time they are read.
        connect(&actions, &UserActions::started, this, [&] { depths << actions.depth(); });

        window.text("Text1").setText("typed");
        window.press("Command6");
        // One start in all, so writing the text box from code did not count as a user action.
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.at(0).at(0).toString(), QString("Command6"));
        QCOMPARE(started.at(0).at(1).toByteArray(), QByteArray("Click"));
        QCOMPARE(finished.size(), 1);

        fill(window.list("List3"), {"a", "b"});
        fill(window.list("List4"), {"c", "d"});
        // Drops what the button press and the filling may have recorded, so the counts below
        // belong to the one selection that follows.
        started.clear();
        depths.clear();
        window.list("List3").userSetCurrent(1);
        // The user's Click in List3 starts at depth 1. Its handler sets row 1 in List4, whose
        // Click starts at depth 2 before the first has finished. Setting List3 to the row it
        // already has raises nothing, which ends the exchange.
        QCOMPARE(started.size(), 2);
        QCOMPARE(started.at(0).at(0).toString(), QString("List3"));
        QCOMPARE(started.at(1).at(0).toString(), QString("List4"));
        QCOMPARE(depths, (QList<int>{1, 2}));
        QCOMPARE(actions.depth(), 0);
        QCOMPARE(window.list("List4").ListIndex(), ListBox::Index(1));
    }

    // Events are Qt signals: another listener hears the same Click the panel does.
    void severalListenersHearAnEvent() {
        MemoryWindow window;
        QSignalSpy clicks(&window.list("List8"), &ListBox::Click);
        // Nothing is added here, so the test relies on List8 holding at least four items once the
        // window is made.
        window.list("List8").userSetCurrent(3);
        QCOMPARE(clicks.size(), 1);
        // The message shows that the panel's own handler ran as well as the spy.
        QCOMPARE(window.messages.texts(), QStringList{" you clicked whuzup "});
    }

    // Enter in a text box presses the button its panel names; other keys press nothing.
    void enterPressesThePanelsButton_data() {
        // An empty button name means that Enter in that box must press nothing.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("button");
        QTest::newRow("search box") << "Text5"
                                    << "Command16";
        QTest::newRow("left text of the pair") << "Text3"
                                               << "Command11";
        QTest::newRow("right text of the pair") << "Text4"
                                                << "Command11";
        QTest::newRow("add box") << "Text1" << QString();
        QTest::newRow("path box") << "Text2" << QString();
    }
    void enterPressesThePanelsButton() {
        QFETCH(QString, box);
        QFETCH(QString, button);
        MemoryWindow window;
        QStringList pressed;
        for (const ControlDesign& design : WindowDesign::controls()) {
            // Listens to every command button of the design, so a wrong or additional press shows
            // up too. The name is copied into the lambda because it outlives the loop variable.
            if (design.kind == ControlDesign::Kind::CommandButton)
                connect(&window.button(design.name), &CommandButton::Click, this,
                        [&pressed, name = design.name] { pressed << name; });
        }
        // Ordinary characters first: they must press nothing, or the check after Enter would prove
        // little.
        type(window.text(box), "ab");
        QCOMPARE(pressed, QStringList());
        type(window.text(box), "\r");
        QCOMPARE(pressed, button.isEmpty() ? QStringList() : QStringList{button});
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_Panels)
#include "tst_panels.moc"
