#include "closekeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace quorvane {

namespace {

bool isCloseKey(const QKeyEvent& key) {
    const QKeyCombination combination = key.keyCombination();
    return combination == (Qt::CTRL | Qt::Key_Q) || combination == (Qt::CTRL | Qt::Key_W);
}

// A modal box or file dialog of the window keeps the window's shortcuts from firing; this
// hears the keys in such a dialog, closes it as its title bar's close would (the box's safest
// answer, a file dialog's cancel) and then the window, once the handler that asked has heard
// the answer.
class DialogCloseKeys final : public QObject {
public:
    explicit DialogCloseKeys(QWidget& window)
        : QObject(&window)
        , m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !isCloseKey(*static_cast<QKeyEvent*>(event)))
            return false;
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !watched->isWidgetType() || dialog->parentWidget() == nullptr ||
            dialog->parentWidget()->window() != m_window.window())
            return false;
        QWidget* top = m_window.window();
        // A box before the window is on the screen (the greeting): the window never shows.
        if (!top->isVisible())
            top->setAttribute(Qt::WA_DontShowOnScreen);
        dialog->close();
        QMetaObject::invokeMethod(top, &QWidget::close, Qt::QueuedConnection);
        return true;
    }

private:
    QWidget& m_window;
};

} // namespace

void closeOnCtrlQAndW(QWidget& window) {
    for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Q, Qt::CTRL | Qt::Key_W}) {
        auto* shortcut = new QShortcut(QKeySequence(keys), &window);
        // Whichever control has the focus.
        shortcut->setContext(Qt::WindowShortcut);
        // The window's own, or the frame it sits in.
        QObject::connect(shortcut, &QShortcut::activated, &window,
                         [&window] { window.window()->close(); });
    }
    qApp->installEventFilter(new DialogCloseKeys(window));
}

} // namespace quorvane
