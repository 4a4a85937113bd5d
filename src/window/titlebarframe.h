#pragma once

// On a Wayland desktop that leaves title bars to its windows (GNOME, Weston), Qt 6.4 draws the
// title bar itself, and always with minimize and maximize buttons, whatever the window's hints.
// There the main window sits in a frame of the program's own instead, a window without Qt's
// title bar whose own title bar shows the window's title and a close button only, and moves
// the window when dragged.

#include <memory>
#include <QWidget>

namespace quorvane {

class TitleBarFrame final : public QWidget {
    Q_OBJECT
public:
    // client becomes the frame's child, below the title bar; the frame takes its title and
    // its size, and closing the frame closes the window.
    explicit TitleBarFrame(QWidget& client);
    // Hands the client back, unshown, rather than deleting it with the frame's children.
    ~TitleBarFrame() override;

    QWidget& client() const { return m_client; }
    QWidget& closeButton() const { return *m_close; }
    int titleBarHeight() const;

private:
    QWidget& m_client;
    QWidget* m_bar = nullptr;
    QWidget* m_close = nullptr;
};

// A frame for window where Qt would draw its own title bar (the Wayland platforms), else
// nothing: the window stands alone.
std::unique_ptr<TitleBarFrame> titleBarFrameWhereNeeded(QWidget& window);

} // namespace quorvane
