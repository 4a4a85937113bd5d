#pragma once

#include "panel.h"

namespace quorvane {

class ListBox;

// Frame4: List3 and List4 kept in step as pairs, saved and loaded as one paired-list file,
// with Label4 showing both counts after each of the five buttons (never after a click in a
// list). A click in one list makes the item at the same index current in the other. Enter in
// either text box presses "add both". Files dropped on either list load as "load to both"
// loads its file, one after another in the order dropped.
class PairedListPanel final : public Panel {
    Q_OBJECT
public:
    explicit PairedListPanel(const PanelSetup& setup);

    void Command11_Click(); // "add both"
    void Command12_Click(); // "save both"
    void Command13_Click(); // "load to both"
    void Command14_Click(); // "clear ^"
    void Command15_Click(); // "^ clear"
    void List3_Click();
    void List4_Click();
    void List3_FilesDropped(const QStringList& Paths);
    void List4_FilesDropped(const QStringList& Paths);
    // Label4 shows both counts (also after an undo or redo that puts List3 or List4 back).
    void refreshStatus();
    void listsRestored(const std::vector<ListBox*>& lists) override;

private:
    // What "load to both" does with the file it is given.
    void loadToBoth(const QString& path);

    struct Context {
        ListBox& List3;
        ListBox& List4;
        TextBox& Text3;
        TextBox& Text4;
        Label& Label4;
        CommonDialog& CmDialog1;
    };
    Context m_context;
};

} // namespace quorvane
