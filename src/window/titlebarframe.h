#pragma once

// On a Wayland desktop that leaves title bars to its windows (GNOME, Weston), Qt 6.4 draws the
// title bar itself, and always with minimize and maximize buttons, whatever the window's hints.
// There the main window and the dialogs sit in a frame of the program's own instead, a window
// without Qt's title bar whose own title bar shows the window's title, in the desktop's title
// font, and a close button only, and moves the window when dragged. A compositor that draws
// title bars itself is left to draw them (Qt asks it to).

#include <memory>
#include <QWidget>

class QDialog;

namespace quorvane {

// Whether the program draws its windows' title bars: on Wayland, unless the compositor does.
bool drawsOwnTitleBars();

class TitleBarFrame final : public QWidget {
    Q_OBJECT
public:
    // client becomes the frame's child, below the title bar; the frame takes its title and
    // its size (also as the size changes), and closing the frame closes the window (a
    // dialog: rejects it).
    explicit TitleBarFrame(QWidget& client);
    // Hands the client back, unshown, to the parent it had, rather than deleting it with the
    // frame's children.
    ~TitleBarFrame() override;

    QWidget& client() const { return m_client; }
    QWidget& closeButton() const { return *m_close; }
    int titleBarHeight() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fitClient();

    QWidget& m_client;
    QWidget* m_clientParent;
    Qt::WindowFlags m_clientFlags;
    QWidget* m_bar = nullptr;
    QWidget* m_close = nullptr;
};

// A frame for window where the program draws its title bars, else nothing: the window stands
// alone.
std::unique_ptr<TitleBarFrame> titleBarFrameWhereNeeded(QWidget& window);

// Runs dialog as QDialog::exec does, in a frame of its own where the program draws its title
// bars, so that it looks as the main window does.
int execDialog(QDialog& dialog);
// The same in a frame of its own on any platform.
int execInFrame(QDialog& dialog);

} // namespace quorvane
