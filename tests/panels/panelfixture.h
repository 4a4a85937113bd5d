#pragma once

// The window without a screen with a temporary folder as the program's folder, and the user's
// hand on its controls: what the handler tests of the panels run on.

#include "filebytes.h"
#include "listhelpers.h"
#include "memorywindow.h"
#include "scriptedyield.h"

#include <QTemporaryDir>
#include <QTest>

namespace quorvane::test {

struct PanelFixture {
    PanelFixture() { window.yield = &yield; }

    QTemporaryDir dir;
    MemoryWindow window{MemoryWindow::Handlers::Panels, dir.path()};
    ScriptedMessageBox& messages = window.messages;
    ScriptedFileDialog& dialogs = window.dialogs;
    ScriptedYield yield; // what DoEvents runs

    MemoryListBox& list(const QString& name) { return window.list(name); }
    MemoryTextBox& text(const QString& name) { return window.text(name); }
    QString caption(const QString& label) { return window.label(label).Caption(); }
    void press(const QString& button) { window.press(button); }
    // A click on the item at row, as the user's: it becomes current and the list raises Click.
    void clickItem(const QString& name, int row) {
        window.list(name).userSetCurrent(static_cast<ListBox::Index>(row));
    }
    // A key let go in the list, by its key code (46: Delete).
    void keyUp(const QString& name, int keyCode) { emit window.list(name).KeyUp(keyCode, {}); }
};

} // namespace quorvane::test
