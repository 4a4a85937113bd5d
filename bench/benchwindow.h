#pragma once

// The two windows every window row compares: ours as a user has it, and a floor window of the
// same size whose lists are plain QListViews over QStringListModels at the same places. Both
// are driven only by real input events (a click on a button, a key, a drop on a viewport), and
// a row's time ends when the changed lists have been painted with their new rows.

#include "benchmark.h"
#include "frmmain.h"
#include "listbox.h"
#include "qtclipboard.h"
#include "qtyield.h"
#include "scriptedfiledialog.h"
#include "scriptedmessagebox.h"

#include <functional>
#include <QApplication>
#include <QHash>
#include <QTemporaryDir>

class QAbstractItemView;
class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;

namespace quorvane::bench {

// Every list of the window, by name.
const QStringList& listNames();

// The texts a full window holds in its k-th list; made anew at every call, so that two
// windows filled with them share no strings.
QStringList textsOfList(int n, int k);

// Writes lines as a list file of Latin-1 text, each ended by CR LF.
void writeLines(const QString& path, const QStringList& lines);

// The application of the benchmark: it notes when a watched list has finished painting.
class BenchApplication final : public QApplication {
public:
    BenchApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// A list that a row waits for: shown once its view has this many rows and has painted them.
struct Shown {
    QAbstractItemView* view;
    int rows;
};

// Time in milliseconds from the start of input() until every list of shown has been painted
// with its rows; without lists, until input() returns. Nothing is forced: the program's own
// updates run as the event loop delivers them.
double timeUntilShown(const std::function<void()>& input, const QList<Shown>& shown);

// Lets the event loop run until every view shows as many rows as its list holds; for set-up.
void settleViews(const QList<QAbstractItemView*>& views, const std::function<int(int)>& rowsOf);

void click(QPushButton& button);

struct BenchWindow {
    test::ScriptedMessageBox messages;
    test::ScriptedFileDialog dialogs;
    QtYield yield;
    QtClipboard clipboard;
    QTemporaryDir dir;
    frmmain window{{messages, dialogs, yield, clipboard, dir.path()}};

    BenchWindow();
    ListBox& list(const QString& name);
    QAbstractItemView& view(const QString& name) const;
    QPushButton& button(const QString& name) const { return window.button(name); }
    QLineEdit& lineEdit(const QString& name) const;

    void fill(const QString& name, const QStringList& items);
    void fillAll(int n); // every list, n random texts each
    QStringList items(const QString& name);
    // Waits until every list's view shows all its items (set-up, never timed).
    void settle();
    // Clicks the button and waits until the given lists show the given rows and what it
    // handed the writer is written.
    double press(const QString& name, const QList<std::pair<QString, int>>& shown);
    // "Save everything you see.", written (set-up, never timed).
    void save();
};

// The floor: a window of the same size and font with a plain QListView over a
// QStringListModel at the place of each of our lists, one button and one line edit whose
// handlers a row sets.
class FloorWindow final : public QWidget {
public:
    explicit FloorWindow(const BenchWindow& ours);

    QListView& view(const QString& name) const;
    QStringListModel& model(const QString& name) const;
    QPushButton& button() const { return *m_button; }
    QLineEdit& lineEdit() const { return *m_lineEdit; }
    std::function<void()> onClick;
    std::function<void()> onReturn;

    void settle();
    double press(const QList<std::pair<QString, int>>& shown);

private:
    QHash<QString, QListView*> m_views;
    QPushButton* m_button;
    QLineEdit* m_lineEdit;
};

} // namespace quorvane::bench
