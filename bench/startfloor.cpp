// The floor of the start row: a plain Qt program, built without any code of Quorvane, that
// makes the same controls at the same places (read from a description the bench writes from
// the window's design table), loads Qt's translations as the program does, and shows the same
// greeting box. The start witness, preloaded into both programs, ends each once the box has
// been painted. With --box-only it shows the box alone.

#include <cmath>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStringListModel>
#include <QTranslator>

namespace {

// One control a line: kind, name, container, left, top, width, height (twips), caption,
// tooltip, then the list's items; fields split by tabs, items by the unit separator.
void makeControls(QWidget& window, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    const float twipsPerPixel = 1440.0f / static_cast<float>(window.logicalDpiX());
    const auto px = [&](const QString& twips) {
        return static_cast<int>(std::lround(twips.toFloat() / twipsPerPixel));
    };
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    window.setFixedSize(px(lines.front().section(u'\t', 0, 0)),
                        px(lines.front().section(u'\t', 1, 1)));
    QHash<QString, QWidget*> made;
    for (qsizetype k = 1; k < lines.size(); ++k) {
        const QStringList f = lines[k].split(u'\t');
        QWidget* container = f[2].isEmpty() ? &window : made.value(f[2]);
        QWidget* widget = nullptr;
        if (f[0] == u"frame") {
            widget = new QGroupBox(f[7], container);
        } else if (f[0] == u"box") {
            auto* box = new QFrame(container);
            box->setFrameStyle(QFrame::Box | QFrame::Sunken);
            widget = box;
        } else if (f[0] == u"button") {
            widget = new QPushButton(f[7], container);
        } else if (f[0] == u"label") {
            widget = new QLabel(f[7], container);
        } else if (f[0] == u"text") {
            auto* edit = new QLineEdit(container);
            edit->setText(f[7]);
            widget = edit;
        } else {
            auto* view = new QListView(container);
            view->setUniformItemSizes(true);
            const QStringList items = f[9].isEmpty() ? QStringList() : f[9].split(QChar(0x1f));
            view->setModel(new QStringListModel(items, view));
            widget = view;
        }
        widget->setGeometry(px(f[3]), px(f[4]), px(f[5]), px(f[6]));
        if (!f[8].isEmpty())
            widget->setToolTip(f[8]);
        made.insert(f[1], widget);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    QWidget window;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(6.75);
    font.setHintingPreference(QFont::PreferFullHinting);
    window.setFont(font);
    if (app.arguments().value(1) != QLatin1String("--box-only"))
        makeControls(window, app.arguments().value(1));
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Quorvane"),
                    QStringLiteral("need help, question, dont understand, hover over what it is "
                                   "and a tool tip will show up"),
                    QMessageBox::Ok, &window);
    box.exec();
    return 0;
}
