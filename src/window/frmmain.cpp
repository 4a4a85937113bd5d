#include "frmmain.h"

#include "accessibility.h"
#include "closekeys.h"
#include "framebox.h"
#include "keyboard.h"
#include "listview.h"
#include "programname.h"
#include "qtcontrols.h"
#include "qtlistbox.h"
#include "qttextbox.h"
#include "recoveryreport.h"
#include "sessionrecovery.h"
#include "windowhistory.h"
#include "windowpanels.h"

#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <stdexcept>

namespace quorvane {

namespace {

// The widest a tooltip line may grow, in device-independent pixels.
constexpr int toolTipWidth = 360;

// Breaks text into lines no wider than width, at blanks only; a word wider than that keeps its
// own line. The blank at each break becomes the line end, so joining the lines with blanks
// gives text back.
QString wrapAtBlanks(const QString& text, const QFontMetrics& metrics, int width) {
    QString out;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString longer = line.isNull() ? word : line + QLatin1Char(' ') + word;
        if (!line.isNull() && metrics.horizontalAdvance(longer) > width) {
            out += line + QLatin1Char('\n');
            line = word;
        } else {
            line = longer;
        }
    }
    return out + line;
}

template <class T> T& require(T* found, const QString& name) {
    if (found == nullptr)
        throw std::out_of_range("frmmain has no such control: " + name.toStdString());
    return *found;
}

} // namespace

frmmain::frmmain(const Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint)
    , m_services(services) {
    installAccessibility();
    setObjectName(Name());
    setWindowTitle(QString::fromLatin1(ProgramName) +
                   QStringLiteral(" - list box routines workbench"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(6.75);
    font.setWeight(QFont::Normal);
    // Whole-pixel advances, as the layout's captions were fitted with.
    font.setHintingPreference(QFont::PreferFullHinting);
    setFont(font);
    // Asked of the screen once: each question costs more than the control it places.
    const float twipsPerPixel = TwipsPerPixelX();
    setFixedSize(toPixels(WindowDesign::clientWidth, twipsPerPixel),
                 toPixels(WindowDesign::clientHeight, twipsPerPixel));

    for (const ControlDesign& design : WindowDesign::controls())
        create(design, twipsPerPixel);
    keepToolTipsToTheirOwners();
    setTabOrderOfPanels();
    setUpKeyboard(*this);
    closeOnCtrlQAndW(*this);
    m_panels = std::make_unique<WindowPanels>(*this, m_services);
    createHistory();
}

std::vector<ListBox*> frmmain::lists() const {
    std::vector<ListBox*> lists;
    for (Control* control : m_controls) {
        if (auto* list = control->as<ListBox>())
            lists.push_back(list);
    }
    return lists;
}

// After an undo or redo the panels refresh what shows the lists it put back.
void frmmain::createHistory() {
    m_history = std::make_unique<WindowHistory>(
        *this, m_panels->actions(), lists(),
        [this](const std::vector<ListBox*>& restored) { m_panels->listsRestored(restored); });
}

frmmain::~frmmain() {
    finishWork();
}

void frmmain::finishWork() {
    m_panels->writer().finish();
    if (m_recovery)
        m_recovery->closeNormally();
}

void frmmain::closeEvent(QCloseEvent* event) {
    finishWork();
    QWidget::closeEvent(event);
}

void frmmain::offerRecovery() {
    m_recovery = std::make_unique<SessionRecovery>(*this, m_panels->actions(), m_panels->writer(),
                                                   m_recoveryFolder);
    m_recovery->begin();
    m_recovery->offer(m_services.messageBox, [this] { m_panels->listsRestored(lists()); });
    m_recovery->start();
}

QString frmmain::Name() const {
    return WindowDesign::formName();
}

float frmmain::TwipsPerPixelX() const {
    return 1440.0f / static_cast<float>(logicalDpiX());
}

float frmmain::TextWidth(const QString& text) const {
    return static_cast<float>(QFontMetricsF(font()).horizontalAdvance(text)) * TwipsPerPixelX();
}

int frmmain::toPixels(int twips) const {
    return toPixels(twips, TwipsPerPixelX());
}

int frmmain::toPixels(int twips, float twipsPerPixel) {
    return static_cast<int>(std::lround(static_cast<float>(twips) / twipsPerPixel));
}

void frmmain::create(const ControlDesign& design, float twipsPerPixel) {
    using Kind = ControlDesign::Kind;
    QWidget* container = design.container.isEmpty() ? this : m_widgets.value(design.container);
    Q_ASSERT(container != nullptr);
    QWidget* widget = nullptr;
    std::unique_ptr<Control> control;
    switch (design.kind) {
    case Kind::Frame:
        widget = new FrameBox(design.caption, container);
        break;
    case Kind::Box:
        widget = new DecorativeBox(container);
        break;
    case Kind::CommandButton: {
        auto* button = new QPushButton(design.caption, container);
        // A screen reader says the caption. Qt's own name of a button is its caption without
        // the '&' of a mnemonic, the same text wherever there is none (no caption here changes):
        // a name of its own costs an accessibility event and interface for every button at
        // start, before the greeting.
        if (design.caption.contains(u'&'))
            button->setAccessibleName(design.caption);
        // Filled with the colour of what lies beneath before its bevel is drawn, a button is
        // opaque to Qt: the two repaints of every click (down, then up) paint the button alone,
        // not its frame and the window behind it as well.
        button->setBackgroundRole(QPalette::Window);
        button->setAutoFillBackground(true);
        control = std::make_unique<QtCommandButton>(design.name, button);
        widget = button;
        break;
    }
    case Kind::CommonDialog: {
        // The file dialog component has no place on the window.
        auto dialog = std::make_unique<CommonDialog>(design.name, m_services.fileDialog);
        m_dialog = dialog.get();
        m_controls.add(m_dialog);
        m_byName.insert(design.name, m_dialog);
        m_owned.push_back(std::move(dialog));
        return;
    }
    case Kind::Label: {
        auto* label = new QLabel(design.caption, container);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment((design.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        label->setAutoFillBackground(!design.transparent);
        // A label is drawn beneath the other controls of its container.
        label->lower();
        control = std::make_unique<QtLabel>(design.name, label);
        widget = label;
        break;
    }
    case Kind::TextBox: {
        // Given its text only once it has the window's font: a text given to the constructor
        // is first laid out in the application's font, which loads that font as well.
        auto* edit = new QLineEdit(container);
        edit->setText(design.caption);
        edit->setAlignment(design.centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        control = std::make_unique<QtTextBox>(design.name, edit);
        widget = edit;
        break;
    }
    case Kind::ListBox: {
        auto* list = new ListView(container);
        const bool drag = design.list.oleDragMode == 1;
        const bool drop = design.list.oleDropMode == 1;
        list->setDragDropMode(drag && drop ? QAbstractItemView::DragDrop
                              : drag       ? QAbstractItemView::DragOnly
                              : drop       ? QAbstractItemView::DropOnly
                                           : QAbstractItemView::NoDragDrop);
        auto box = std::make_unique<QtListBox>(design.name, design.list, this, list);
        // Shown as the window shows (setVisible), after the greeting.
        box->holdChangesUntilShown();
        for (const QString& item : design.items)
            box->AddItem(item);
        control = std::move(box);
        widget = list;
        break;
    }
    }
    if (!control)
        control = std::make_unique<PlainControl>(design.name);
    widget->setObjectName(design.name);
    widget->setGeometry(toPixels(design.left, twipsPerPixel), toPixels(design.top, twipsPerPixel),
                        toPixels(design.width, twipsPerPixel),
                        toPixels(design.height, twipsPerPixel));
    if (!design.toolTip.isEmpty())
        widget->setToolTip(design.toolTip);
    if (!design.accessibleName.isEmpty())
        widget->setAccessibleName(design.accessibleName);

    m_controls.add(control.get());
    m_byName.insert(design.name, control.get());
    m_widgets.insert(design.name, widget);
    m_owned.push_back(std::move(control));
}

// Qt's own order would follow the creation order, which runs backwards through the panels.
void frmmain::setTabOrderOfPanels() {
    QWidget* previous = nullptr;
    for (const ControlDesign* design : WindowDesign::tabOrder()) {
        QWidget* next = m_widgets.value(design->name);
        Q_ASSERT(next != nullptr);
        if (previous != nullptr)
            setTabOrder(previous, next);
        previous = next;
    }
    // Where the window starts once it is active.
    m_widgets.value(WindowDesign::startFocus())->setFocus(Qt::OtherFocusReason);
}

// Qt shows a container's tooltip over a child that has none; here a tooltip belongs to its
// own control only. Qt also shows a plain tooltip on one line, and the longer ones here would
// run far wider than the window (beyond the screen at a scale factor of 2): they are shown
// broken into lines at blanks.
void frmmain::keepToolTipsToTheirOwners() {
    for (QWidget* widget : std::as_const(m_widgets)) {
        QWidget* container = widget->parentWidget();
        if (!widget->toolTip().isEmpty() || !container->toolTip().isEmpty())
            widget->installEventFilter(this);
    }
}

bool frmmain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const QString text = widget != nullptr ? widget->toolTip() : QString();
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                               wrapAtBlanks(text, QFontMetrics(QToolTip::font()), toolTipWidth),
                               widget);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

Control* frmmain::control(const QString& name) const {
    return m_byName.value(name);
}

QWidget* frmmain::widget(const QString& name) const {
    return m_widgets.value(name);
}

QtListBox& frmmain::listBox(const QString& name) const {
    return require(dynamic_cast<QtListBox*>(control(name)), name);
}

QtTextBox& frmmain::textBox(const QString& name) const {
    return require(dynamic_cast<QtTextBox*>(control(name)), name);
}

ListView& frmmain::listWidget(const QString& name) const {
    return require(widget<ListView>(name), name);
}

QPushButton& frmmain::button(const QString& name) const {
    return require(widget<QPushButton>(name), name);
}

void frmmain::setVisible(bool visible) {
    if (visible && !m_loaded) {
        m_loaded = true;
        Load();
        QWidget::setVisible(visible);
        // The lists show their items from the first paint on: shown a pass later, they would
        // be laid out again during that paint and have the window painted twice.
        for (const ControlDesign& design : WindowDesign::controls()) {
            if (design.kind == ControlDesign::Kind::ListBox)
                listBox(design.name).showLatest();
        }
        return;
    }
    QWidget::setVisible(visible);
}

void frmmain::Load() {
    m_services.messageBox.show(QStringLiteral("need help, question, dont understand, hover over "
                                              "what it is and a tool tip will show up"),
                               MessageBox::OkOnly);
    for (const ControlDesign& design : WindowDesign::controls()) {
        for (const QString& item : design.startItems)
            listBox(design.name).AddItem(item);
    }
    // After the greeting: first the files a killed save left and the start put back, then the
    // offer of the lists a session that did not close normally left.
    reportRecovery(m_putBack, m_services.messageBox);
    if (!m_recoveryFolder.isEmpty())
        offerRecovery();
}

} // namespace quorvane

namespace quorvane {

void frmmain::loadFilesWhenStarted(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    QTimer::singleShot(0, this, [this, paths] {
        // Closed meanwhile (Ctrl+Q in the greeting): the program is ending, nothing to load.
        if (!isVisible())
            return;
        if (QApplication::activeModalWidget() != nullptr) {
            // A box of the start (a report, an offer) is still open: after it.
            QTimer::singleShot(50, this, [this, paths] { loadFilesWhenStarted(paths); });
            return;
        }
        emit listBox(QStringLiteral("List2")).FilesDropped(paths);
    });
}

} // namespace quorvane
