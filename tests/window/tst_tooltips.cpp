#include "windowdesign.h"
#include "windowfixture.h"

using namespace quorvane;
using namespace quorvane::test;

// Which controls show a tooltip, as the README and the manual page list them.
class tst_tooltips : public QObject {
    Q_OBJECT
private slots:
    // Each control shows its own row's tooltip and no other (none from its frame).
    void everyControlShowsItsRowsTooltip() {
        WindowFixture f;
        for (const ControlDesign& design : WindowDesign::controls()) {
            if (QWidget* widget = f.window.widget(design.name)) // not the file dialog
                QCOMPARE(widget->toolTip(), design.toolTip);
        }
    }

    // What the README and the manual page say: every button, list and text box has a tooltip
    // but those named here ("select", "horizontal scroll bar", "clear bottom list" and the
    // lists and text boxes of the panels the README names); of the labels and frames, "status"
    // and "click for a msgbox" only.
    void theTooltipsTheReadmeNames() {
        const QSet<QString> without = {
            "list1",     "List2",     "List7",     "List8", // the other lists
            "Text2",     "Text3",     "Text4",     "Text5", // the other text boxes
            "Command16", "Command18", "Command19",          // "select", "horizontal scroll bar",
                                                            // "clear bottom list"
        };
        const QSet<QString> otherKinds = {"Label4", "Frame10"}; // "status", "click for a msgbox"
        for (const QString& name : without + otherKinds) {
            const ControlDesign* design = WindowDesign::find(name);
            QVERIFY2(design != nullptr, qPrintable(name));
            QVERIFY2(design->toolTip.isEmpty() == without.contains(name), qPrintable(name));
        }
        for (const ControlDesign& design : WindowDesign::controls()) {
            using Kind = ControlDesign::Kind;
            if (design.kind == Kind::CommonDialog)
                continue;
            const bool control = design.kind == Kind::CommandButton ||
                                 design.kind == Kind::ListBox || design.kind == Kind::TextBox;
            const bool expected =
                control ? !without.contains(design.name) : otherKinds.contains(design.name);
            QVERIFY2(design.toolTip.isEmpty() != expected, qPrintable(design.name));
        }
    }
};

QTEST_MAIN(tst_tooltips)
#include "tst_tooltips.moc"
