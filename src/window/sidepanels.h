#pragma once

#include "controldesign.h"

#include <QObject>

namespace quorvane {

class frmmain;
class MessageBox;
class QtListBox;

// The four side panels down the right edge: Frame8 (horizontal scroll bar of List7), Frame10
// (a message for the chosen item of List8), Frame9 and Frame11 (the sample fillers).
class SidePanels final : public QObject {
public:
    explicit SidePanels(frmmain& window);
    static const PanelDesign& design();

    void Command18_Click();
    void List8_Click();
    void Command22_Click();
    void Command23_Click();

private:
    QtListBox& m_List7;
    QtListBox& m_List8;
    QtListBox& m_List9;
    QtListBox& m_List10;
    MessageBox& m_messages;
};

} // namespace quorvane
