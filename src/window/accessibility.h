#pragma once

// What a screen reader is told about the main window beyond Qt's own interfaces: the window is
// a frame; its panels and each panel's controls are read in screen order, as Tab walks them;
// each label that names or counts lists (the table's labelFor) is tied to them both ways
// (label-for and labelled-by); a list that selects several items is marked multi-selectable;
// and no name of a label or list begins or ends with blanks (a caption may, for its looks).

#include <QList>

class QWidget;

namespace quorvane {

// Installs the interfaces for the main window (the widget named as WindowDesign's form) and
// everything in it; once is enough, before the window creates its controls.
void installAccessibility();

// The child widgets of container that a screen reader is shown, in the order it reads them:
// the main window's panels column by column, top to bottom in each (as Tab walks them); inside
// any other container line by line, each line left to right. Decorative boxes and separate
// windows are left out.
QList<QWidget*> readingOrder(const QWidget* container);

} // namespace quorvane
