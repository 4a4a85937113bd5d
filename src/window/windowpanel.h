#pragma once

#include "controldesign.h"

#include <QObject>

namespace quorvane {

class frmmain;

// frame7: the buttons that act on the whole window.
class WindowPanel final : public QObject {
public:
    explicit WindowPanel(frmmain& window);
    static const PanelDesign& design();

    void Command17_Click();
    // Save and restore of everything the window shows; they call the form-state routines
    // once those are in the files library.
    void Command20_Click();
    void Command21_Click();

private:
    frmmain& m_window;
};

} // namespace quorvane
