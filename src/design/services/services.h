#pragma once

#include "clipboard.h"
#include "filedialog.h"
#include "messagebox.h"
#include "yield.h"

#include <QString>

namespace quorvane {

// What the window needs from the outside world. The program passes the Qt implementations;
// tests pass scripted ones and a temporary folder, so nothing ever waits for a user.
struct Services {
    MessageBox& messageBox;
    FileDialog& fileDialog;
    Yield& yield;
    Clipboard& clipboard;
    // The folder that holds the program, without a trailing separator.
    QString programDirectory;
};

} // namespace quorvane
