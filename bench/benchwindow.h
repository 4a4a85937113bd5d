#pragma once

#include "frmmain.h"
#include "qtlistbox.h"
#include "qtyield.h"
#include "scriptedfiledialog.h"
#include "scriptedmessagebox.h"

#include <QApplication>
#include <QTemporaryDir>

namespace quorvane::bench {

// The main window as a user has it: shown, with the real event loop behind DoEvents, and
// scripted boxes and dialogs that answer at once.
struct BenchWindow {
    test::ScriptedMessageBox messages;
    test::ScriptedFileDialog dialogs;
    QtYield yield;
    QTemporaryDir dir;
    frmmain window{{messages, dialogs, yield, dir.path()}};

    BenchWindow() {
        window.show();
        settle();
    }
    QtListBox& list(const QString& name) { return window.listBox(name); }
    void settle() {
        for (Control* control : window.controls()) {
            if (auto* box = control->as<ListBox>())
                static_cast<QtListBox*>(box)->flush();
        }
        QApplication::processEvents();
    }
};

} // namespace quorvane::bench
