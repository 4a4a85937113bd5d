#pragma once

// The one description of the main window: every control frmmain has, in creation order, with
// what the window builds it from, the panel it belongs to and what the Load handler puts into
// it. The Qt window and the window without a screen of the tests, the soak and the fuzz targets
// are both built from this table, so they cannot disagree about which controls exist.

#include "listbox.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace quorvane {

struct ControlDesign {
    // Box: a decorative sunken rectangle, no control a person uses. CommonDialog: the file
    // dialog component, which has no place on the window.
    enum class Kind { Frame, Box, CommandButton, Label, TextBox, ListBox, CommonDialog };
    // The panels in the order Tab walks them: the left column top to bottom, the middle one,
    // then the side panels. None: a control of the whole window.
    enum class Panel { SingleList, PairedList, Window, SaveLoad, ListToList, Side, None };

    QString name{};
    Kind kind = Kind::Frame;
    Panel panel = Panel::None;
    QString container{}; // the frame it sits in; empty: the window itself
    // Place and size in twips, inside the container.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString caption{}; // a frame's, button's or label's caption, or a text box's start text
    QString toolTip{};
    ListBox::Settings list{};
    QStringList items{};      // a list's items from its creation
    QStringList startItems{}; // what the window's Load adds to a list
    // Place in its panel's Tab order, from 1 (top to bottom, left to right on one line);
    // 0: Tab passes it by.
    int tabOrder = 0;
    // What a screen reader calls a text box or list; a button is called by its caption.
    QString accessibleName{};
    // The lists a label names or counts, in the order a screen reader reads them: it is a
    // label for them, and they are labelled by it.
    QStringList labelFor{};
    bool centred = false;
    bool transparent = false;
};

namespace WindowDesign {

constexpr int clientWidth = 7635; // twips
constexpr int clientHeight = 6195;

QString formName();
// Every control, in the order the window creates them.
const std::vector<ControlDesign>& controls();
// The control of that name, or nullptr.
const ControlDesign* find(const QString& name);
// The names of every list box, in creation order.
QStringList listNames();
// The labels that name or count the list, in the order a screen reader reads them.
QStringList labelsOf(const QString& list);
// Every control that Tab reaches, panel by panel in the window's order, each panel's in its
// own order.
std::vector<const ControlDesign*> tabOrder();
// The control that has the focus when the window opens: where typing is the first thing to
// do, rather than a button that deletes.
QString startFocus();
// What a list holds once the window has loaded: its items from creation, then the Load's.
QStringList itemsAfterLoad(const ControlDesign& list);

} // namespace WindowDesign
} // namespace quorvane
