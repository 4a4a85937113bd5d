#pragma once

#include "benchmark.h"
#include "frmmain.h"
#include "qtlistbox.h"
#include "qtyield.h"
#include "scriptedfiledialog.h"
#include "scriptedmessagebox.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>

namespace quorvane::bench {

// Runs the event loop until the list's view shows every change made to it.
inline void waitShown(const QtListBox& list) {
    while (!list.showsLatest())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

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
    // Presses a button and lets the window show the outcome; the milliseconds it took.
    double pressTimed(const QString& name) {
        return timeMs([&] {
            window.button(name).click();
            settle();
        });
    }
    void settle() {
        for (Control* control : window.controls()) {
            if (auto* box = control->as<ListBox>())
                waitShown(*static_cast<QtListBox*>(box));
        }
        QApplication::processEvents();
    }
};

} // namespace quorvane::bench
