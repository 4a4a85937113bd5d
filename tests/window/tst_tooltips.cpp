#include "windowdesign.h"
#include "windowfixture.h"

using namespace quorvane;
using namespace quorvane::test;

// Which controls show a tooltip, as the README and the manual page list them.
class tst_tooltips : public QObject {
    Q_OBJECT
private slots:
    void theControlsWithATooltip() {
        const QSet<QString> without = {
            "list1",     "List2",     "List7",     "List8", // the other lists
            "Text2",     "Text3",     "Text4",     "Text5", // the other text boxes
            "Command16", "Command18", "Command19",          // "select", "horizontal scroll bar",
                                                            // "clear bottom list"
        };
        const QSet<QString> otherKinds = {"Label4", "Frame10"}; // "status", "click for a msgbox"
        WindowFixture f;
        using Kind = ControlDesign::Kind;
        for (const QString& name : without + otherKinds)
            QVERIFY2(WindowDesign::find(name) != nullptr, qPrintable(name));
        for (const ControlDesign& design : WindowDesign::controls()) {
            QWidget* widget = f.window.widget(design.name);
            if (widget == nullptr)
                continue; // the file dialog
            bool expected = false;
            switch (design.kind) {
            case Kind::CommandButton:
            case Kind::TextBox:
            case Kind::ListBox:
                expected = !without.contains(design.name);
                break;
            default:
                expected = otherKinds.contains(design.name);
                break;
            }
            QVERIFY2(widget->toolTip().isEmpty() != expected, qPrintable(design.name));
            QCOMPARE(widget->toolTip(), design.toolTip);
        }
    }
};

QTEST_MAIN(tst_tooltips)
#include "tst_tooltips.moc"
