/*
 * Turns each user action into one undo step: the action signals open and close it in the history,
 * and the shortcuts or direct calls move back or forward through the steps. Both directions end in
 * restored(), which hands the affected lists to the owner's callback.
 */
#include "windowhistory.h"

#include "useractions.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace quorvane {

WindowHistory::WindowHistory(QWidget& window, UserActions& actions, std::vector<ListBox*> lists,
                             Restored restored)
    : m_history(std::move(lists))
    , m_restored(std::move(restored)) {
    // Nested runs pair up inside the history itself, so every level is passed on.
    connect(&actions, &UserActions::started, this, [this] { m_history.begin(); });
    connect(&actions, &UserActions::finished, this, [this] { m_history.end(); });
    // The window owns the shortcuts; with this object as receiver, their connections end when it
    // is destroyed.
    auto* undoKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), &window);
    connect(undoKey, &QShortcut::activated, this, &WindowHistory::undo);
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}) {
        auto* redoKey = new QShortcut(keys, &window);
        connect(redoKey, &QShortcut::activated, this, &WindowHistory::redo);
    }
}

bool WindowHistory::undo() {
    const UndoHistory::Step* step = m_history.undo();
    restored(step);
    return step != nullptr;
}

bool WindowHistory::redo() {
    const UndoHistory::Step* step = m_history.redo();
    restored(step);
    return step != nullptr;
}

void WindowHistory::restored(const UndoHistory::Step* step) {
    // Calling an empty std::function would throw, so a missing callback is skipped like a null
    // step.
    if (step == nullptr || !m_restored)
        return;
    std::vector<ListBox*> lists;
    for (const UndoHistory::Change& change : step->changes)
        lists.push_back(change.list);
    m_restored(lists);
}

} // namespace quorvane
