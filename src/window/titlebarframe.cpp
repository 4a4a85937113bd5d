/*
 * Gives a window a title bar drawn by the program where the platform is Wayland. The frame is a
 * frameless top-level widget that takes the client window in as a child below the bar, copies its
 * title and follows later title changes. The destructor releases the client again, so the client
 * must outlive the frame.
 */
#include "titlebarframe.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace quorvane {

namespace {

// The strip along the top: the title in the middle, the close button at the right end.
class TitleBar final : public QWidget {
public:
    explicit TitleBar(QWidget& frame)
        : QWidget(&frame) {
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, height() - 1, width(), height() - 1);
        painter.setPen(
            palette().color(window()->isActiveWindow() ? QPalette::Active : QPalette::Inactive,
                            QPalette::ButtonText));
        // The same margin on both sides keeps the title centred on the whole bar.
        const int side = height(); // room for the close button at each end
        const QRect room = rect().adjusted(side, 0, -side, 0);
        painter.drawText(
            room, Qt::AlignCenter | Qt::TextSingleLine,
            fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, room.width()));
    }
    void mousePressEvent(QMouseEvent* event) override {
        // A Wayland client cannot position its own window, so the move is handed to the
        // compositor.
        if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr)
            window()->windowHandle()->startSystemMove();
    }
};

} // namespace

TitleBarFrame::TitleBarFrame(QWidget& client)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_client(client) {
    setWindowTitle(client.windowTitle());
    connect(&client, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    m_bar = new TitleBar(*this);
    auto* close = new QToolButton(m_bar);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    // Clicking or tabbing must not take the focus from the client's controls.
    close->setFocusPolicy(Qt::NoFocus);
    close->setAccessibleName(tr("Close"));
    close->setToolTip(tr("Close"));
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    m_close = close;

    const int bar = titleBarHeight();
    // Where the window starts once it is active; moving it into the frame forgets that.
    QWidget* start = client.focusWidget();
    // Qt::Widget clears the window flag, so the client becomes an ordinary child instead of a
    // separate window.
    client.setParent(this, Qt::Widget);
    if (start != nullptr)
        start->setFocus(Qt::OtherFocusReason);
    client.move(0, bar);
    m_bar->setGeometry(0, 0, client.width(), bar);
    close->setGeometry(client.width() - bar, 0, bar, bar);
    // A 400 by 300 client under a 28 pixel bar gives a fixed 400 by 328 frame.
    setFixedSize(client.width(), bar + client.height());
}

TitleBarFrame::~TitleBarFrame() {
    m_client.hide();
    // A child left in place would be deleted by the QWidget destructor, but the frame only refers
    // to the client and does not own it.
    m_client.setParent(nullptr);
}

int TitleBarFrame::titleBarHeight() const {
    // A font height of 18 gives 28; heights up to 14 give the minimum of 24.
    return qMax(24, fontMetrics().height() + 10);
}

std::unique_ptr<TitleBarFrame> titleBarFrameWhereNeeded(QWidget& window) {
    // The prefix test also matches variants such as "wayland-egl"; on other platforms the caller
    // gets null and the window stays as it is.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    return std::make_unique<TitleBarFrame>(window);
}

} // namespace quorvane
