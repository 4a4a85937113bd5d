#include "windowdesign.h"

#include <algorithm>
#include <QMap>
#include <QSet>
#include <QTest>
#include <tuple>

namespace quorvane::test {

using Kind = ControlDesign::Kind;

// What a new row of the window's table must agree with: the rest of the table.
class tst_WindowDesign : public QObject {
    Q_OBJECT
private slots:
    void namesAreUniqueAndContainersComeFirst() {
        QSet<QString> seen;
        for (const ControlDesign& design : WindowDesign::controls()) {
            QVERIFY2(!seen.contains(design.name), qPrintable(design.name));
            if (!design.container.isEmpty()) {
                QVERIFY2(seen.contains(design.container), qPrintable(design.name));
                QCOMPARE(WindowDesign::find(design.container)->kind, Kind::Frame);
            }
            seen.insert(design.name);
        }
        QCOMPARE(WindowDesign::find(QStringLiteral("no such control")), nullptr);
    }

    void controlsLieInsideTheirContainer() {
        for (const ControlDesign& design : WindowDesign::controls()) {
            if (design.kind == Kind::CommonDialog)
                continue;
            const ControlDesign* container = WindowDesign::find(design.container);
            const int width = container != nullptr ? container->width : WindowDesign::clientWidth;
            const int height =
                container != nullptr ? container->height : WindowDesign::clientHeight;
            QVERIFY2(design.left >= 0 && design.top >= 0 && design.width > 0 && design.height > 0,
                     qPrintable(design.name));
            QVERIFY2(design.left + design.width <= width && design.top + design.height <= height,
                     qPrintable(design.name));
        }
    }

    // Tab reaches every button, list and text box exactly once, nothing else; each panel's
    // controls are numbered from 1 without a gap.
    void tabOrderOfEachPanelIsOneRun() {
        QMap<ControlDesign::Panel, QList<int>> orders;
        for (const ControlDesign& design : WindowDesign::controls()) {
            const bool focusable = design.kind == Kind::CommandButton ||
                                   design.kind == Kind::ListBox || design.kind == Kind::TextBox;
            QVERIFY2((design.tabOrder > 0) == focusable, qPrintable(design.name));
            QVERIFY2((design.panel == ControlDesign::Panel::None) ==
                         (design.kind == Kind::CommonDialog),
                     qPrintable(design.name));
            if (focusable)
                orders[design.panel] << design.tabOrder;
        }
        QCOMPARE(orders.size(), 6);
        for (QList<int>& order : orders) {
            std::sort(order.begin(), order.end());
            for (qsizetype k = 0; k < order.size(); ++k)
                QCOMPARE(order.at(k), int(k + 1));
        }
        int focusable = 0;
        for (const QList<int>& order : std::as_const(orders))
            focusable += int(order.size());
        QCOMPARE(int(WindowDesign::tabOrder().size()), focusable);
    }

    // Tab walks each panel top to bottom (left to right on one line), the left column of
    // panels first, top to bottom, then the middle one, then the side panels.
    void tabOrderOfTheWindow() {
        struct Place {
            int column; // the left edge of the panel's frame on the window
            int top;    // on the window
            int left;
        };
        const auto place = [](const ControlDesign* design) {
            Place place{0, design->top, design->left};
            for (const ControlDesign* frame = WindowDesign::find(design->container);
                 frame != nullptr; frame = WindowDesign::find(frame->container)) {
                place.column = frame->left;
                place.top += frame->top;
                place.left += frame->left;
            }
            return place;
        };
        const std::vector<const ControlDesign*> order = WindowDesign::tabOrder();
        for (std::size_t k = 1; k < order.size(); ++k) {
            const Place a = place(order[k - 1]);
            const Place b = place(order[k]);
            QVERIFY2(std::tuple(a.column, a.top, a.left) < std::tuple(b.column, b.top, b.left),
                     qPrintable(order[k - 1]->name + QStringLiteral(" before ") + order[k]->name));
        }
    }

    // A control sits in a frame of its own panel.
    void controlsSitInTheirPanelsFrames() {
        for (const ControlDesign& design : WindowDesign::controls()) {
            if (design.container.isEmpty())
                continue;
            const ControlDesign* frame = WindowDesign::find(design.container);
            QVERIFY(frame != nullptr);
            QVERIFY2(frame->panel == design.panel, qPrintable(design.name));
        }
    }

    // A screen reader tells every list and text box apart by its name.
    void accessibleNamesPresentAndDistinct() {
        QSet<QString> names;
        for (const ControlDesign& design : WindowDesign::controls()) {
            const bool named = design.kind == Kind::ListBox || design.kind == Kind::TextBox;
            QVERIFY2(design.accessibleName.isEmpty() != named, qPrintable(design.name));
            if (!named)
                continue;
            QVERIFY2(!names.contains(design.accessibleName), qPrintable(design.accessibleName));
            names.insert(design.accessibleName);
        }
    }

    void onlyListsHoldItems() {
        for (const ControlDesign& design : WindowDesign::controls()) {
            if (design.kind != Kind::ListBox) {
                QVERIFY2(design.items.isEmpty() && design.startItems.isEmpty(),
                         qPrintable(design.name));
            }
        }
    }
};

} // namespace quorvane::test

QTEST_GUILESS_MAIN(quorvane::test::tst_WindowDesign)
#include "tst_windowdesign.moc"
