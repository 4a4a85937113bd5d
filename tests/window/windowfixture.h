#pragma once

// The main window with scripted services, and the user's mouse and keys on its lists.

#include "filebytes.h"
#include "frmmain.h"
#include "listhelpers.h"
#include "listview.h"
#include "qtclipboard.h"
#include "qtlistbox.h"
#include "qttextbox.h"
#include "scriptedfiledialog.h"
#include "scriptedmessagebox.h"
#include "scriptedyield.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace quorvane::test {

// Lets the event loop run until the screen shows every change made to the list, as it does
// within a frame.
inline bool waitShown(QtListBox& list) {
    return QTest::qWaitFor([&] { return list.showsLatest(); });
}

// The texts the list's view shows.
inline QStringList shownItemsOf(QtListBox& list) {
    waitShown(list);
    const QAbstractItemModel* model = list.widget()->model();
    QStringList out;
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->index(row, 0).data().toString();
    return out;
}

// What a fixture may take instead of its own scripted parts.
struct WindowOptions {
    Yield* yield = nullptr;        // default: the fixture's ScriptedYield
    QString programDirectory = {}; // default: the fixture's temporary folder
};

struct WindowFixture {
    WindowFixture()
        : WindowFixture(WindowOptions{}) {}
    explicit WindowFixture(const WindowOptions& options)
        : window({messages, dialogs, options.yield != nullptr ? *options.yield : yield, clipboard,
                  options.programDirectory.isEmpty() ? dir.path() : options.programDirectory}) {}

    ScriptedMessageBox messages;
    ScriptedFileDialog dialogs;
    ScriptedYield yield;
    QtClipboard clipboard;
    QTemporaryDir dir;
    frmmain window;

    // Shown, with the greeting answered and forgotten.
    bool show() {
        window.show();
        messages.asked.clear();
        return QTest::qWaitForWindowExposed(&window);
    }

    QtListBox& list(const QString& name) { return window.listBox(name); }
    QLineEdit& edit(const QString& name) { return *window.textBox(name).widget(); }
    QString caption(const QString& name) {
        QWidget* widget = window.widget(name);
        if (auto* frame = qobject_cast<QGroupBox*>(widget))
            return frame->title();
        return widget->property("text").toString();
    }
    // A click on the button, and then what it handed the writer written.
    void press(const QString& button) {
        QTest::mouseClick(&window.button(button), Qt::LeftButton);
        window.panels().writer().finish();
    }

    QPoint itemCentre(QtListBox& box, int row) {
        waitShown(box);
        ListView* widget = box.widget();
        widget->doItemsLayout();
        return widget->visualRect(widget->model()->index(row, 0)).center();
    }
    void clickItem(const QString& name, int row, Qt::KeyboardModifiers modifiers = {}) {
        QtListBox& box = list(name);
        const QPoint at = itemCentre(box, row);
        QTest::mouseClick(box.widget()->viewport(), Qt::LeftButton, modifiers, at);
    }
    void doubleClickItem(const QString& name, int row) {
        QtListBox& box = list(name);
        const QPoint at = itemCentre(box, row);
        QTest::mouseDClick(box.widget()->viewport(), Qt::LeftButton, {}, at);
    }
};

} // namespace quorvane::test
