#pragma once

// What the main window holds right after the start, as the tests expect it: read from the one
// table of the window.

#include "windowdesign.h"

#include <QStringList>

namespace quorvane::test {

inline QStringList creationOrder() {
    QStringList names;
    for (const ControlDesign& design : WindowDesign::controls())
        names << design.name;
    return names;
}

// A list's items once the window has loaded.
inline QStringList startItems(const QString& list) {
    const ControlDesign* design = WindowDesign::find(list);
    return design != nullptr ? WindowDesign::itemsAfterLoad(*design) : QStringList();
}

inline QStringList list7Items() {
    return startItems(QStringLiteral("List7"));
}

} // namespace quorvane::test
