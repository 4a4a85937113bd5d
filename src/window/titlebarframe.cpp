#include "titlebarframe.h"

#include "serverdecorations.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFontDatabase>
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
        // As the desktop titles its windows, not in the program's font; every property set,
        // as a font without any is the parent's.
        QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        title.setResolveMask(QFont::AllPropertiesResolved);
        setFont(title);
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
    : QWidget(client.parentWidget() != nullptr ? client.parentWidget()->window() : nullptr,
              Qt::Window | Qt::FramelessWindowHint)
    , m_client(client)
    , m_clientParent(client.parentWidget())
    , m_clientFlags(client.windowFlags()) {
    setWindowTitle(client.windowTitle());
    connect(&client, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    m_bar = new TitleBar(*this);
    auto* close = new QToolButton(m_bar);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::NoFocus);
    close->setAccessibleName(tr("Close"));
    close->setToolTip(tr("Close"));
    connect(close, &QToolButton::clicked, this, &QWidget::close);
    m_close = close;

    // Where the window starts once it is active; moving it into the frame forgets that.
    QWidget* start = client.focusWidget();
    client.setParent(this, Qt::Widget);
    if (start != nullptr)
        start->setFocus(Qt::OtherFocusReason);
    fitClient();
    // A dialog finds its size as it shows.
    client.installEventFilter(this);
}

TitleBarFrame::~TitleBarFrame() {
    m_client.removeEventFilter(this);
    m_client.hide();
    m_client.setParent(m_clientParent, m_clientFlags);
}

int TitleBarFrame::titleBarHeight() const {
    return qMax(24, m_bar->fontMetrics().height() + 10);
}

void TitleBarFrame::fitClient() {
    const int bar = titleBarHeight();
    m_client.move(0, bar);
    m_bar->setGeometry(0, 0, m_client.width(), bar);
    m_close->setGeometry(m_client.width() - bar, 0, bar, bar);
    setFixedSize(m_client.width(), bar + m_client.height());
}

bool TitleBarFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_client && event->type() == QEvent::Resize)
        fitClient();
    return QWidget::eventFilter(watched, event);
}

// A dialog's close button answers as Qt's title bar would: the dialog is rejected, and the
// frame goes with it.
void TitleBarFrame::closeEvent(QCloseEvent* event) {
    if (auto* dialog = qobject_cast<QDialog*>(&m_client)) {
        event->ignore();
        dialog->reject();
        return;
    }
    QWidget::closeEvent(event);
}

bool drawsOwnTitleBars() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
           !compositorDrawsTitleBars();
}

std::unique_ptr<TitleBarFrame> titleBarFrameWhereNeeded(QWidget& window) {
    if (!drawsOwnTitleBars())
        return nullptr;
    return std::make_unique<TitleBarFrame>(window);
}

int execDialog(QDialog& dialog) {
    return drawsOwnTitleBars() ? execInFrame(dialog) : dialog.exec();
}

int execInFrame(QDialog& dialog) {
    TitleBarFrame frame(dialog);
    frame.setWindowModality(Qt::ApplicationModal);
    frame.show();
    return dialog.exec();
}

} // namespace quorvane
