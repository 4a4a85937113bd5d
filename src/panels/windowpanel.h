#pragma once

#include "panel.h"

namespace quorvane {

// frame7: the buttons that act on the whole window.
class WindowPanel final : public Panel {
    Q_OBJECT
public:
    explicit WindowPanel(const PanelSetup& setup);

    void Command17_Click(); // "Clear All Lists"
    // Save and restore of everything the window shows, in the program's folder or, for an
    // installed program, the user's data folder.
    void Command20_Click(); // "Save everything you see."
    void Command21_Click(); // "Load previous saved saved"
};

} // namespace quorvane
