#pragma once

#include "panel.h"

namespace quorvane {

class ListBox;

// Frame2: List2 saved to and loaded from list files, through the file dialog or a path in
// Text2. Each handler hands List2 and a file name to one list file routine; "load with custom
// path" lets events run after every item, so "Clear" works during a long load. Files dropped
// on List2 load as "load with custom path" loads its path, one after another in the order
// dropped.
class SaveLoadPanel final : public Panel {
    Q_OBJECT
public:
    explicit SaveLoadPanel(const PanelSetup& setup);

    void Command4_Click();  // "save w/ com. dialog"
    void Command7_Click();  // "load w/ com. dialog"
    void Command8_Click();  // "Clear"
    void Command9_Click();  // "save with custom path"
    void Command10_Click(); // "load with custom path"
    void List2_FilesDropped(const QStringList& Paths);

private:
    // What "load with custom path" does with the path it is given.
    void loadFromPath(const QString& path);

    struct Context {
        ListBox& List2;
        TextBox& Text2;
        CommonDialog& CmDialog1;
    };
    Context m_context;
};

} // namespace quorvane
