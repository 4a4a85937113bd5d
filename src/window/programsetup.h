#pragma once

// What the program sets up before its window: its name and desktop entry, its icon, and Qt's
// own translations for the user's language.

#include <QString>

class QApplication;
class QCoreApplication;
class QIcon;
class QLocale;

namespace quorvane {

// The reverse-DNS name of the desktop entry, the icon and the AppStream metainfo.
inline constexpr char ApplicationId[] = "org.quorvane.Quorvane";

// The icon from the user's icon theme, else the copy built into the program.
QIcon programIcon();

// Installs Qt's translations for locale (what Qt draws itself: dialog buttons, the file
// dialog, text box menus) from folder, Qt's translations folder unless given. The window's
// own texts have none and stay as they are. Answers whether a translation was found.
bool installQtTranslations(QCoreApplication& app, const QLocale& locale,
                           const QString& folder = QString());

// All of the above for the user's locale, plus the application and desktop file names.
void setUpProgram(QApplication& app);

} // namespace quorvane
