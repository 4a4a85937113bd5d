#pragma once

// What a screen reader is told about the main window beyond Qt's own interfaces: the window is a
// frame; each label that names or counts lists is tied to them both ways (label-for and
// labelled-by); a list that selects several items is marked multi-selectable; and no name of a
// label or list begins or ends with blanks (a caption may, for its looks).

#include <QStringList>

class QWidget;

namespace quorvane {

// Installs the interfaces for every frmmain created afterwards; once is enough.
void installAccessibility();

// The lists a label names or counts, by control name; empty for other labels.
QStringList listsLabelledBy(const QString& label);
// The labels that name or count a list, in the order a screen reader should read them.
QStringList labelsOfList(const QString& list);

} // namespace quorvane
