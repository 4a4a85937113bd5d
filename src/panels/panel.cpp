/*
 * Helpers shared by the panels: a membership test for lists, Enter as a button press, and one way
 * of opening the file dialog.
 */
#include "panel.h"

#include "statefolder.h"

#include <algorithm>

namespace quorvane {

bool Panel::holds(const std::vector<ListBox*>& lists, const ListBox& list) {
    // Lists are compared by address, so another list with equal items does not count.
    return std::find(lists.begin(), lists.end(), &list) != lists.end();
}

void Panel::pressOnEnter(TextBox& box, CommandButton& button) {
    connect(&box, &TextBox::KeyPress, &button, [&button](qint16& KeyAscii) {
        // 13 is the carriage return; other keys pass untouched.
        if (KeyAscii == 13)
            button.press();
    });
}

QString Panel::chooseFile(CommonDialog& dialog, const QString& title, const QString& filter,
                          FileDialog::Mode mode) const {
    dialog.DialogTitle = title;
    const QString folder = stateFolder(services().programDirectory);
    ensureFolder(folder);
    dialog.InitDir = folder;
    dialog.Flags = FileDialog::HideReadOnly;
    dialog.Filter = filter;
    if (mode == FileDialog::Mode::Save)
        dialog.ShowSave();
    else
        dialog.ShowOpen();
    return dialog.FileName();
}

} // namespace quorvane
