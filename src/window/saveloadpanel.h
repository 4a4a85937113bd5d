#pragma once

#include "controldesign.h"

#include <QObject>

namespace quorvane {

class frmmain;
class QtListBox;
class QtTextBox;

// Frame2: List2 saved to and loaded from list files, through CmDialog1 or a path in Text2.
// Each handler hands List2 and a file name to one list file routine; "load with custom path"
// lets events run after every item, so "Clear" works during a long load.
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
    QtListBox& m_List2;
    QtTextBox& m_Text2;
};

} // namespace quorvane
