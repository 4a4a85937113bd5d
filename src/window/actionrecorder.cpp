#include "actionrecorder.h"

#include "undohistory.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace quorvane {

ActionRecorder::ActionRecorder(const QWidget& window, UndoHistory& history)
    : m_window(window)
    , m_history(history) {
    QCoreApplication::instance()->installEventFilter(this);
}

ActionRecorder::~ActionRecorder() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool ActionRecorder::opensAction(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool ActionRecorder::eventFilter(QObject* watched, QEvent* event) {
    if (event == m_delivering || m_history.inAction() || !opensAction(*event) ||
        !watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != &m_window)
        return false;
    m_delivering = event;
    m_history.begin();
    // The action ends also when a handler throws out of the delivery.
    struct End {
        ActionRecorder& recorder;
        ~End() {
            recorder.m_delivering = nullptr;
            recorder.m_history.end();
        }
    } end{*this};
    QCoreApplication::instance()->notify(watched, event);
    // Delivered, parents included: the delivery that handed it here must not pass it on again.
    // A drop keeps its answer, which goes back to the drag (it reaches only parents that take
    // drops, and the lists' parents take none).
    if (event->type() != QEvent::Drop)
        event->accept();
    return true;
}

} // namespace quorvane
