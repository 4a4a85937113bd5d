#pragma once

#include "listbox.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace quorvane {

// One control as the window is designed: what it is, where it sits (twips, inside its
// container) and the settings it is created with. Each panel lists its own controls; the
// window creates them in the order of these lists.
struct ControlDesign {
    enum class Kind { Frame, Box, CommandButton, Label, TextBox, ListBox };

    QString name{};
    Kind kind = Kind::Frame;
    QString container{}; // empty: the window itself
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString caption{}; // a frame's, button's or label's caption, or a text box's start text
    QString toolTip{};
    ListBox::Settings list{};
    QStringList items{}; // a list's items from its creation
    bool centred = false;
    bool transparent = false;
};

using PanelDesign = std::vector<ControlDesign>;

} // namespace quorvane
