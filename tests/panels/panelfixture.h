#pragma once

// The window without a screen with a temporary folder as the program's folder, and the user's
// hand on its controls: what the handler tests of the panels run on.

#include "filebytes.h"
#include "listhelpers.h"
#include "memorywindow.h"

#include <QTemporaryDir>
#include <QTest>

namespace quorvane::test {

struct PanelFixture {
    QTemporaryDir dir;
    MemoryWindow window{MemoryWindow::Handlers::Panels, dir.path()};
    ScriptedMessageBox& messages = window.messages;
    ScriptedFileDialog& dialogs = window.dialogs;

    MemoryListBox& list(const QString& name) { return window.list(name); }
    MemoryTextBox& text(const QString& name) { return window.text(name); }
    QString caption(const QString& label) { return window.label(label).Caption(); }
    void press(const QString& button) { window.press(button); }
    // A click on the item at row, as the user's: it becomes current and the list raises Click.
    void clickItem(const QString& name, int row) {
        window.list(name).userSetCurrent(static_cast<ListBox::Index>(row));
    }
};

} // namespace quorvane::test
