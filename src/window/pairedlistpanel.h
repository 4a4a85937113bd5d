#pragma once

#include "controldesign.h"

#include <QObject>

namespace quorvane {

class frmmain;

// Frame4: List3 and List4 kept in step as pairs, saved and loaded as one paired-list file,
// with Label4 showing both counts. Buttons and list clicks are wired to the handlers below;
// the handlers call the paired-list routines of the files library.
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
    frmmain& m_window;
};

} // namespace quorvane
