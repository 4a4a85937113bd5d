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
    // Save and restore of everything the window shows, in the program's folder or, where
    // that cannot be written, the user's data folder.
    void Command20_Click();
    void Command21_Click();

private:
    frmmain& m_window;
};

} // namespace quorvane
