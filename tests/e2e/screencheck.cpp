// Pixels of the real screen for the end-to-end checks, read through Qt's own X11 platform:
//   screencheck grab X Y WIDTH HEIGHT OUT.png   what the X server shows in that rectangle
//   screencheck shift BEFORE.png AFTER.png      the lines of pixels by which AFTER shows
//                                               BEFORE moved up (0: the same; -1: neither)
#include <cstdio>
#include <cstring>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace {

bool sameLines(const QImage& a, int fromA, const QImage& b, int fromB, int count) {
    for (int y = 0; y < count; ++y) {
        if (std::memcmp(a.constScanLine(fromA + y), b.constScanLine(fromB + y),
                        size_t(a.bytesPerLine())) != 0)
            return false;
    }
    return true;
}

int shift(const QString& beforePath, const QString& afterPath) {
    const QImage before = QImage(beforePath).convertToFormat(QImage::Format_RGB32);
    const QImage after = QImage(afterPath).convertToFormat(QImage::Format_RGB32);
    if (before.isNull() || before.size() != after.size()) {
        std::fprintf(stderr, "screencheck: no two pictures of one size to compare\n");
        return 2;
    }
    const int height = before.height();
    // At least a third of the picture must match, so that a blank stretch proves nothing.
    for (int by = 0; by <= height - height / 3; ++by) {
        if (sameLines(after, 0, before, by, height - by)) {
            std::printf("%d\n", by);
            return 0;
        }
    }
    std::printf("-1\n");
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 7 && std::strcmp(argv[1], "grab") == 0) {
        QGuiApplication app(argc, argv);
        const QPixmap pixels = QGuiApplication::primaryScreen()->grabWindow(
            0, std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
        return !pixels.isNull() && pixels.save(QString::fromLocal8Bit(argv[6])) ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "shift") == 0)
        return shift(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    std::fprintf(stderr, "usage: screencheck grab X Y WIDTH HEIGHT OUT.png\n"
                         "       screencheck shift BEFORE.png AFTER.png\n");
    return 2;
}
