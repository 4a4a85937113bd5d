#include "framebox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace quorvane;

// A frame paints only where its lines or its caption may lie; a paint of any part of it must
// look as that part of a whole paint does.
class tst_framebox : public QObject {
    Q_OBJECT
private slots:
    void partOfTheFramePaintsAsTheWhole_data() {
        QTest::addColumn<QRect>("part");
        const int h = QFontMetrics(QFont()).height();
        const int lineY = h / 2;
        QTest::newRow("well inside") << QRect(40, 60, 50, 30);
        QTest::newRow("up to the left lines") << QRect(1, 60, 5, 10);
        QTest::newRow("up to the right lines") << QRect(195, 60, 4, 10);
        QTest::newRow("up to the bottom lines") << QRect(40, 115, 20, 4);
        QTest::newRow("the top lines") << QRect(60, lineY, 20, 3);
        QTest::newRow("the caption's lower half, inside the lines")
            << QRect(3, lineY + 3, 150, h - lineY - 3);
        QTest::newRow("all of it") << QRect(0, 0, 200, 120);
    }
    void partOfTheFramePaintsAsTheWhole() {
        QFETCH(QRect, part);
        QWidget window;
        window.resize(220, 140);
        FrameBox frame(QStringLiteral("Typing, quickly"), &window);
        frame.setGeometry(0, 0, 200, 120);
        const auto paint = [&](const QRegion& region) {
            QImage image(frame.size(), QImage::Format_ARGB32);
            image.fill(Qt::magenta);
            // What is rendered lands at the offset, the region's corner: both at their own places.
            frame.render(&image, region.boundingRect().topLeft(), region);
            return image;
        };
        const QImage whole = paint(QRegion(frame.rect()));
        const QImage partly = paint(QRegion(part));
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x) {
                if (whole.pixel(x, y) != partly.pixel(x, y))
                    QFAIL(qPrintable(QString("pixel %1, %2 differs").arg(x).arg(y)));
            }
        }
    }

    // The frame lets pass what it does not act on: a key its child leaves unused reaches the
    // window, while its title's shortcut still gives the focus to the child.
    void keysPassAndTheTitleShortcutFocusesTheChild() {
        QWidget window;
        window.resize(220, 140);
        FrameBox frame(QStringLiteral("&Typing"), &window);
        frame.setGeometry(0, 0, 200, 120);
        QLineEdit edit(&frame);
        edit.setGeometry(10, 30, 100, 20);
        QPushButton other(QStringLiteral("other"), &window);
        other.setGeometry(120, 125, 60, 14);
        QList<int> reached;
        struct Keys final : QObject {
            QList<int>& keys;
            explicit Keys(QList<int>& k)
                : keys(k) {}
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::KeyPress)
                    keys << static_cast<QKeyEvent*>(event)->key();
                return false;
            }
        } keys(reached);
        window.installEventFilter(&keys);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other.setFocus();
        QTest::keyClick(&window, Qt::Key_T, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), &edit);
        reached.clear();
        QTest::keyClick(&edit, Qt::Key_Return);
        QCOMPARE(reached, QList<int>{Qt::Key_Return});
    }
};

QTEST_MAIN(tst_framebox)
#include "tst_framebox.moc"
