#include "framebox.h"

#include <QFontMetrics>
#include <QImage>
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
};

QTEST_MAIN(tst_framebox)
#include "tst_framebox.moc"
