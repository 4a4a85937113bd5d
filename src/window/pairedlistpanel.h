#pragma once

#include "controldesign.h"

#include <QObject>

class QLabel;

namespace quorvane {

class frmmain;
class QtListBox;
class QtTextBox;

// Frame4: List3 and List4 kept in step as pairs, saved and loaded as one paired-list file,
// with Label4 showing both counts after each of the five buttons (never after a click in a
// list). A click in one list makes the item at the same index current in the other.
class PairedListPanel final : public QObject {
public:
    explicit PairedListPanel(frmmain& window);
    static const PanelDesign& design();

    void Command11_Click();
    void Command12_Click();
    void Command13_Click();
    void Command14_Click();
    void Command15_Click();
    void List3_Click();
    void List4_Click();

private:
    void refreshStatus();

    frmmain& m_window;
    QtListBox& m_List3;
    QtListBox& m_List4;
    QtTextBox& m_Text3;
    QtTextBox& m_Text4;
    QLabel& m_Label4;
};

} // namespace quorvane
