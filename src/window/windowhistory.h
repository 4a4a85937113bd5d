#pragma once

#include "undohistory.h"

#include <functional>
#include <QObject>
#include <vector>

class QWidget;

namespace quorvane {

class ListBox;
class UserActions;

// Undo and redo of every change to the window's lists: each event a panel handles at the
// user's hand is one action (UserActions, depth 1), and what runs nested inside it (a Click
// that code raised, a click that DoEvents let through during a load) belongs to it; Ctrl+Z undoes
// the last action that changed a list, Ctrl+Shift+Z and Ctrl+Y redo it. A text box with the focus
// keeps these keys for its own undo and redo (it claims them before a window shortcut runs). After
// a restore the lists it put back are handed to restored, so that the labels that count them are
// refreshed as their panels' buttons do.
class WindowHistory final : public QObject {
public:
    using Restored = std::function<void(const std::vector<ListBox*>& lists)>;

    WindowHistory(QWidget& window, UserActions& actions, std::vector<ListBox*> lists,
                  Restored restored);

    UndoHistory& history() { return m_history; }

    // What the keys do; false when there is nothing to undo or redo, or an action is running.
    bool undo();
    bool redo();

private:
    void restored(const UndoHistory::Step* step);

    UndoHistory m_history;
    Restored m_restored;
};

} // namespace quorvane
