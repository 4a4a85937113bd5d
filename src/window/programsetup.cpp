#include "programsetup.h"

#include "programname.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QTranslator>

namespace quorvane {

namespace {

// The built-in copy, read when it is first drawn or asked for its sizes: Qt's own engine
// decodes every file as it is added, which cost more at start than building the window, and
// is wasted whenever the theme has the icon or the platform shows none.
class BuiltInIconEngine final : public QIconEngine {
public:
    BuiltInIconEngine() = default;
    BuiltInIconEngine(const BuiltInIconEngine& other)
        : QIconEngine(other)
        , m_icon(other.m_icon)
        , m_loaded(other.m_loaded) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // The engine's own measure, without the screen's scale that QIcon::actualSize applies.
        return pixmap(size, mode, state).size();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }
    void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
        icon().addPixmap(pixmap, mode, state);
    }
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode,
                 QIcon::State state) override {
        icon().addFile(fileName, size, mode, state);
    }
    QString key() const override { return QStringLiteral("BuiltInIconEngine"); }
    QIconEngine* clone() const override { return new BuiltInIconEngine(*this); }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }

private:
    QIcon& icon() {
        if (!m_loaded) {
            m_loaded = true;
            static const int sizes[] = {16, 32, 48, 64, 128, 256};
            for (int size : sizes) {
                m_icon.addFile(QStringLiteral(":/icons/%1x%1/apps/%2.png")
                                   .arg(size)
                                   .arg(QLatin1String(ApplicationId)),
                               QSize(size, size));
            }
        }
        return m_icon;
    }

    QIcon m_icon;
    bool m_loaded = false;
};

} // namespace

QIcon programIcon() {
    return QIcon::fromTheme(QLatin1String(ApplicationId), QIcon(new BuiltInIconEngine));
}

bool installQtTranslations(QCoreApplication& app, const QLocale& locale, const QString& folder) {
    const QString from =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    auto translator = new QTranslator(&app);
    // qtbase holds the texts of the widgets' dialogs and menus.
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), from)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void setUpProgram(QApplication& app) {
    QApplication::setApplicationName(QString::fromLatin1(ProgramName));
    // Lets the desktop match the window to its desktop entry and icon (on Wayland, the app id).
    QGuiApplication::setDesktopFileName(QLatin1String(ApplicationId));
    QApplication::setWindowIcon(programIcon());
    installQtTranslations(app, QLocale());
}

} // namespace quorvane
