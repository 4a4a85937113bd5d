#pragma once

// Without a display the program says so in one line and ends with exit status 1. Qt ends a
// failed start of its platform plugin in qFatal (a text about reinstalling, then abort() and a
// core file); this catches that, and holds back what the plugins (and libwayland) print while
// they try.

#include <QString>
#include <QStringList>

namespace quorvane {

class NoDisplayReport {
public:
    // Made before the application object: from then on until release(), a platform plugin that
    // cannot open its display ends the program with the one line on stderr and exit status 1.
    explicit NoDisplayReport(const char* programName);
    ~NoDisplayReport();
    NoDisplayReport(const NoDisplayReport&) = delete;
    NoDisplayReport& operator=(const NoDisplayReport&) = delete;

    // The application object stands: Qt's own message handling again, and what was held back
    // is printed as it would have been.
    void release();
};

// The line for platform plugins that could not open a display, given the names Qt tried
// ("xcb", "wayland", ...) in order and the environment's DISPLAY and WAYLAND_DISPLAY (null
// when unset).
QString noDisplayLine(const QString& programName, const QStringList& platforms,
                      const QString& display, const QString& waylandDisplay);

} // namespace quorvane
