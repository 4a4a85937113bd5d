#pragma once

#include "panel.h"

namespace quorvane {

class ListBox;

// The four side panels down the right edge: Frame8 (horizontal scroll bar of List7), Frame10
// (a message for the chosen item of List8), Frame9 and Frame11 (the sample fillers).
class SidePanels final : public Panel {
    Q_OBJECT
public:
    explicit SidePanels(const PanelSetup& setup);

    void Command18_Click(); // "horizontal scroll bar"
    void List8_Click();
    void Command22_Click(); // "Load From: add1"
    void Command23_Click(); // "Load From: add2"

private:
    struct Context {
        ListBox& List7;
        ListBox& List8;
        ListBox& List9;
        ListBox& List10;
    };
    Context m_context;
};

} // namespace quorvane
