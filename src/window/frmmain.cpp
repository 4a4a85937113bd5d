#include "frmmain.h"

#include "framebox.h"
#include "keyboard.h"
#include "listtolistpanel.h"
#include "listview.h"
#include "pairedlistpanel.h"
#include "programname.h"
#include "qtlistbox.h"
#include "qttextbox.h"
#include "saveloadpanel.h"
#include "sidepanels.h"
#include "singlelistpanel.h"
#include "statefolder.h"
#include "windowpanel.h"

#include <cmath>
#include <QEvent>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <stdexcept>

namespace quorvane {

namespace {

constexpr int clientWidth = 7635;
constexpr int clientHeight = 6195;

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
    setObjectName(Name());
    setWindowTitle(QString::fromLatin1(ProgramName) +
                   QStringLiteral(" - list box routines workbench"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(6.75);
    font.setWeight(QFont::Normal);
    // Whole-pixel advances, as the layout's captions were fitted with.
    font.setHintingPreference(QFont::PreferFullHinting);
    setFont(font);
    setFixedSize(toPixels(clientWidth), toPixels(clientHeight));

    for (const PanelDesign* panel :
         {&SidePanels::design(), &WindowPanel::design(), &ListToListPanel::design(),
          &PairedListPanel::design(), &SaveLoadPanel::design(), &SingleListPanel::design()}) {
        for (const ControlDesign& design : *panel)
            create(design);
    }
    auto dialog = std::make_unique<CommonDialog>(QStringLiteral("CmDialog1"), services.fileDialog);
    m_dialog = dialog.get();
    m_controls.add(m_dialog);
    m_byName.insert(m_dialog->Name(), m_dialog);
    m_owned.push_back(std::move(dialog));
    keepToolTipsToTheirOwners();
    setTabOrderOfPanels();

    m_singleList = std::make_unique<SingleListPanel>(*this);
    m_saveLoad = std::make_unique<SaveLoadPanel>(*this);
    m_pairedList = std::make_unique<PairedListPanel>(*this);
    m_listToList = std::make_unique<ListToListPanel>(*this);
    m_windowPanel = std::make_unique<WindowPanel>(*this);
    m_sidePanels = std::make_unique<SidePanels>(*this);
    setUpKeyboard(*this);
}

frmmain::~frmmain() = default;

QString frmmain::Name() const {
    return QStringLiteral("frmmain");
}

float frmmain::TwipsPerPixelX() const {
    return 1440.0f / static_cast<float>(logicalDpiX());
}

float frmmain::TextWidth(const QString& text) const {
    return static_cast<float>(QFontMetricsF(font()).horizontalAdvance(text)) * TwipsPerPixelX();
}

int frmmain::toPixels(int twips) const {
    return static_cast<int>(std::lround(static_cast<float>(twips) / TwipsPerPixelX()));
}

void frmmain::create(const ControlDesign& design) {
    using Kind = ControlDesign::Kind;
    QWidget* container = design.container.isEmpty() ? this : m_widgets.value(design.container);
    Q_ASSERT(container != nullptr);
    QWidget* widget = nullptr;
    std::unique_ptr<Control> control;
    switch (design.kind) {
    case Kind::Frame:
        widget = new FrameBox(design.caption, container);
        break;
    case Kind::Box: {
        auto* box = new QFrame(container);
        box->setFrameStyle(QFrame::Box | QFrame::Sunken);
        widget = box;
        break;
    }
    case Kind::CommandButton:
        widget = new QPushButton(design.caption, container);
        break;
    case Kind::Label: {
        auto* label = new QLabel(design.caption, container);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment((design.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        label->setAutoFillBackground(!design.transparent);
        // A label is drawn beneath the other controls of its container.
        label->lower();
        widget = label;
        break;
    }
    case Kind::TextBox: {
        auto* edit = new QLineEdit(design.caption, container);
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
        // A screen reader names the list by its panel, as a sighted user finds it.
        if (auto* frame = qobject_cast<QGroupBox*>(container))
            list->setAccessibleName(frame->title() + QLatin1Char(' ') + design.name);
        auto box = std::make_unique<QtListBox>(design.name, design.list, this, list);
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
    widget->setGeometry(toPixels(design.left), toPixels(design.top), toPixels(design.width),
                        toPixels(design.height));
    if (!design.toolTip.isEmpty())
        widget->setToolTip(design.toolTip);

    m_controls.add(control.get());
    m_byName.insert(design.name, control.get());
    m_widgets.insert(design.name, widget);
    m_owned.push_back(std::move(control));
}

// Qt's own order would follow the creation order, which runs backwards through the panels.
// Tab walks each panel top to bottom (left to right on one line), the left column of panels
// first, then the middle one, then the side panels.
void frmmain::setTabOrderOfPanels() {
    static const char* const order[] = {
        // function set 1 (misc)
        "Command1", "list1", "Command2", "Command3", "Command5", "Text1", "Command6",
        // function set 3 (two listbox's)
        "List3", "List4", "Command14", "Command15", "Text3", "Text4", "Command11", "Command12",
        "Command13",
        // function set 5 (misc)
        "Command17", "Command20", "Command21",
        // function set 2 ( save and load)
        "Command8", "Command4", "List2", "Command7", "Command9", "Command10", "Text2",
        // function set 4 (list to list)
        "List5", "List6", "Command19", "Text5", "Command16",
        // side panels
        "List7", "Command18", "List8", "List9", "Command22", "List10", "Command23"};
    QWidget* previous = nullptr;
    for (const char* name : order) {
        QWidget* next = m_widgets.value(QLatin1String(name));
        Q_ASSERT(next != nullptr);
        if (previous != nullptr)
            setTabOrder(previous, next);
        else
            next->setFocus(); // where the window starts once it is active
        previous = next;
    }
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

QString frmmain::showFileDialog(const QString& title, const QString& filter,
                                FileDialog::Mode mode) {
    CommonDialog& dialog = CmDialog1();
    dialog.DialogTitle = title;
    // Where the program's folder cannot be written (an installed program), the dialogs start
    // in the user's data folder, beside the form-state file; made now so the dialog can open it.
    const QString folder = stateFolder(m_services.programDirectory);
    ensureFolder(folder);
    dialog.InitDir = folder;
    dialog.Flags = FileDialog::HideReadOnly;
    dialog.Filter = filter;
    if (mode == FileDialog::Mode::Save)
        dialog.ShowSave();
    else
        dialog.ShowOpen();
    return dialog.FileName();
}

void frmmain::setVisible(bool visible) {
    if (visible && !m_loaded) {
        m_loaded = true;
        Load();
    }
    QWidget::setVisible(visible);
}

void frmmain::Load() {
    m_services.messageBox.show(QStringLiteral("need help, question, dont understand, hover over "
                                              "what it is and a tool tip will show up"),
                               MessageBox::OkOnly);
    QtListBox& list1 = listBox(QStringLiteral("list1"));
    for (int k = 1; k <= 10; ++k)
        list1.AddItem(QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')));
    QtListBox& List2 = listBox(QStringLiteral("List2"));
    for (const char* item : {"test", "test2", "test3"})
        List2.AddItem(QString::fromLatin1(item));
    QtListBox& List3 = listBox(QStringLiteral("List3"));
    QtListBox& List4 = listBox(QStringLiteral("List4"));
    List3.AddItem(QStringLiteral("zr"));
    List4.AddItem(QStringLiteral("pw"));
    List3.AddItem(QStringLiteral("zr2"));
    List4.AddItem(QStringLiteral("pw2"));
    QtListBox& List5 = listBox(QStringLiteral("List5"));
    for (const char* item : {"drag n drop", "drag n drop 2", "drag n drop 3"})
        List5.AddItem(QString::fromLatin1(item));
    listBox(QStringLiteral("List6")).AddItem(QStringLiteral("drag n droped"));
}

} // namespace quorvane
