/*
 * Checks what the program sets on the application object at start: its icon, its names and the
 * translations for Qt's own texts. The tests share one QApplication, and installed translators and
 * icon theme settings are global to it, so cleanup() undoes both after each test. The language in
 * force is read from what Qt draws: the buttons of a box from QtMessageBox::build and, in one
 * test, the context menu of a line edit.
 */
#include "programsetup.h"
#include "qtmessagebox.h"
#include "windowfixture.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTranslator>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Sorted, so callers need not know the order in which the box lists its buttons; the lists they
// compare with must be in sorted order too.
QStringList buttonTexts(QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* button : box.buttons())
        texts << button->text();
    texts.sort();
    return texts;
}

} // namespace

class tst_programsetup : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        // Finds only translators that are children of the application. findChildren returns a list
        // of its own, so deleting while looping is sound.
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
        QIcon::setThemeSearchPaths({});
        QIcon::setThemeName(QString());
    }

    void theBuiltInIconStandsInForAMissingTheme() {
        QTemporaryDir empty;
        // This replaces all search paths, so no installed theme can supply the icon.
        QIcon::setThemeSearchPaths({empty.path()});
        const QIcon icon = programIcon();
        QVERIFY(!icon.isNull());
        for (int size : {16, 32, 48, 64, 128, 256})
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)),
                     qPrintable(QString::number(size)));
        QCOMPARE(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
    }

    void theThemesIconComesFirst() {
        QTemporaryDir themes;
        const QString theme = themes.path() + "/hicolor";
        QVERIFY(QDir().mkpath(theme + "/24x24/apps"));
        // 24 is not among the sizes checked for the built-in icon above, so finding exactly 24x24
        // below tells the two sources apart.
        writeBytes(theme + "/index.theme", "[Icon Theme]\nName=hicolor\nDirectories=24x24/apps\n\n"
                                           "[24x24/apps]\nSize=24\nType=Fixed\n");
        QImage red(24, 24, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(theme + "/24x24/apps/" + ApplicationId + ".png"));
        QIcon::setThemeSearchPaths({themes.path()});
        QIcon::setThemeName("hicolor");
        const QIcon icon = programIcon();
        QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(24, 24)}));
        QCOMPARE(icon.pixmap(QSize(24, 24)).toImage().pixelColor(12, 12), QColor(Qt::red));
    }

    // What Qt draws is in the user's language; the window's own captions are not.
    void qtsOwnTextsFollowTheLocale() {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFile::exists(folder + "/qtbase_de.qm"))
            QSKIP("Qt's German translations are not installed (qt6-translations-l10n)");
        QVERIFY(installQtTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany)));
        const auto box = QtMessageBox::build("text", MessageBox::AbortRetryIgnore, nullptr);
        QCOMPARE(buttonTexts(*box), QStringList({"Abbrechen", "Ignorieren", "Wiederholen"}));
        QLineEdit edit;
        // The caller owns the menu that createStandardContextMenu() returns.
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList entries;
        // Drops the mnemonic mark and the shortcut after the tab: "Einf&ügen\tCtrl+V" becomes
        // "Einfügen".
        for (QAction* action : menu->actions())
            entries << action->text().remove('&').section('\t', 0, 0);
        QVERIFY2(entries.contains("Einfügen") && entries.contains("Alles auswählen"),
                 qPrintable(entries.join(", ")));

        // Built while the German translators are still installed, so a caption that went through
        // them could differ here.
        WindowFixture f;
        QCOMPARE(f.caption("Command1"), QString("Clear List"));
        QCOMPARE(f.caption("Frame1"), QString("function set 1 (misc)"));
    }

    // Run once as the other tests are (C.UTF-8) and once as tst_programsetup_de, with the
    // environment of a German user whose locale need not even be generated.
    void setUpFollowsTheUsersLocale() {
        setUpProgram(*qApp);
        QCOMPARE(QApplication::applicationName(), QString("Quorvane"));
        QCOMPARE(QGuiApplication::desktopFileName(), QString(ApplicationId));
        QVERIFY(!QApplication::windowIcon().isNull());
        const auto box = QtMessageBox::build("text", MessageBox::AbortRetryIgnore, nullptr);
        if (QLocale().language() != QLocale::German) {
            QCOMPARE(buttonTexts(*box), QStringList({"Abort", "Ignore", "Retry"}));
            return;
        }
        // Skipping only now lets the name and icon checks above count even where the translations
        // are missing.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm"))
            QSKIP("Qt's German translations are not installed (qt6-translations-l10n)");
        QCOMPARE(buttonTexts(*box), QStringList({"Abbrechen", "Ignorieren", "Wiederholen"}));
    }

    void aLanguageWithoutTranslationsKeepsEnglish() {
        QTemporaryDir empty;
        // The third argument names the folder to search, so the result is the same whether or not
        // Qt's German texts are installed.
        QVERIFY(!installQtTranslations(*qApp, QLocale(QLocale::German, QLocale::Germany),
                                       empty.path()));
        // A failed installation must leave no translator behind on the application. The check
        // relies on cleanup() having removed those of earlier tests.
        QVERIFY(qApp->findChildren<QTranslator*>().isEmpty());
        const auto box = QtMessageBox::build("text", MessageBox::AbortRetryIgnore, nullptr);
        QCOMPARE(buttonTexts(*box), QStringList({"Abort", "Ignore", "Retry"}));
    }
};

QTEST_MAIN(tst_programsetup)
#include "tst_programsetup.moc"
