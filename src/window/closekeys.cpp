#include "closekeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace quorvane {

void closeOnCtrlQAndW(QWidget& window) {
    for (const QKeyCombination keys : {Qt::CTRL | Qt::Key_Q, Qt::CTRL | Qt::Key_W}) {
        auto* shortcut = new QShortcut(QKeySequence(keys), &window);
        // Whichever control has the focus; a modal box keeps the keys to itself.
        shortcut->setContext(Qt::WindowShortcut);
        // The window's own, or the frame it sits in.
        QObject::connect(shortcut, &QShortcut::activated, &window,
                         [&window] { window.window()->close(); });
    }
}

} // namespace quorvane
