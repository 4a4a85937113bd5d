#pragma once

#include "controldesign.h"

#include <QObject>

namespace quorvane {

class frmmain;

// Frame2: List2 saved to and loaded from list files, through CmDialog1 or a path in Text2.
// The buttons are wired to the handlers below; the handlers call the list file routines of
// the files library.
class SaveLoadPanel final : public QObject {
public:
    explicit SaveLoadPanel(frmmain& window);
    static const PanelDesign& design();

    void Command4_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();
    void Command10_Click();

private:
    frmmain& m_window;
};

} // namespace quorvane
