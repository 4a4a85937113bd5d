#pragma once

#include <QObject>

class QEvent;
class QWidget;

namespace quorvane {

class UndoHistory;

// Makes each input event to a widget of the window one action of the history: a mouse press,
// release or double-click, a key press or release, or a drop opens the action, and it ends
// when that event's delivery has returned. Events that run inside it (a click on "Clear"
// while a load yields, a drop inside a drag's own loop) belong to it, so a load stopped by
// "Clear" is one step.
//
// Qt gives an application event filter no word when a delivery ends: the filter delivers the
// event itself, through QApplication::notify, brackets that with the action, and then stops
// the event it was handed. Propagation to the widget's parents happens inside that delivery.
class ActionRecorder final : public QObject {
public:
    // Watches every event of the application from now on, for the life of this object.
    ActionRecorder(const QWidget& window, UndoHistory& history);
    ~ActionRecorder() override;

    static bool opensAction(const QEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QWidget& m_window;
    UndoHistory& m_history;
    QEvent* m_delivering = nullptr;
};

} // namespace quorvane
