#pragma once

#include "panel.h"

namespace quorvane {

class ListBox;

// Frame1: one sorted list with add, clear, remove, duplicate removal and clipboard copy, and
// Label1 counting its items after each of these.
class SingleListPanel final : public Panel {
    Q_OBJECT
public:
    explicit SingleListPanel(const PanelSetup& setup);

    void Command1_Click(); // "Clear List"
    void Command2_Click(); // "Remove Selected"
    void Command3_Click(); // "Copy List To Clipboard"
    void Command5_Click(); // "Kill Duplicates (doubles)"
    void Command6_Click(); // "add"
    void Text1_KeyPress(qint16& KeyAscii);
    // Label1 shows list1's count (also after an undo or redo that puts list1 back).
    void refreshCount();
    void listsRestored(const std::vector<ListBox*>& lists) override;

private:
    void addTypedText();

    struct Context {
        ListBox& list1;
        TextBox& Text1;
        Label& Label1;
    };
    Context m_context;
};

} // namespace quorvane
