#include "qtlistbox.h"

#include <QEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace quorvane {

namespace {

// How long code changes may wait before the widget shows them. Input to the list flushes at
// once, so this only bounds how stale the picture may look during a long loop.
constexpr int flushDelayMs = 40;
// Beyond this many edits in one batch, refilling the widget is cheaper than replaying them.
constexpr std::size_t maxReplayedOps = 256;

} // namespace

// Every item is as wide as the list's horizontal extent: that width alone sets the scroll
// range. With no extent the items are narrow and the bar is off, so nothing scrolls sideways.
class ExtentDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int extent = 0;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(extent > 0 ? extent : 1);
        return size;
    }

    // A list box shows every item on one line. An item that holds line breaks would otherwise
    // be drawn as several lines and, the rows being of one size taken from the last item, make
    // every row that tall.
    QString displayText(const QVariant& value, const QLocale& locale) const override {
        QString text = QStyledItemDelegate::displayText(value, locale);
        for (QChar& c : text) {
            if (c == u'\r' || c == u'\n' || c == QChar::LineSeparator ||
                c == QChar::ParagraphSeparator)
                c = u' ';
        }
        return text;
    }
};

QtListBox::QtListBox(const QString& name, Settings settings, Form* parent, QListWidget* widget)
    : MemoryListBox(name, settings, parent)
    , m_widget(widget)
    , m_delegate(new ExtentDelegate(widget)) {
    m_widget->setObjectName(name);
    m_widget->setSortingEnabled(false);
    m_widget->setUniformItemSizes(true);
    m_widget->setTextElideMode(Qt::ElideNone);
    m_widget->setItemDelegate(m_delegate);
    m_widget->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_widget->setSelectionMode(settings.multiSelect == MultiSelectMode::Extended
                                   ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);

    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(flushDelayMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &QtListBox::flush);
    connect(m_widget, &QListWidget::currentRowChanged, this, &QtListBox::onCurrentRowChanged);
    connect(m_widget->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QtListBox::onSelectionChanged);
    m_widget->installEventFilter(this);
    m_widget->viewport()->installEventFilter(this);
}

QtListBox::~QtListBox() = default;

void QtListBox::schedule() {
    m_dirty = true;
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void QtListBox::itemsChanged(const Change& change) {
    schedule();
    if (m_rebuild)
        return;
    switch (change.type) {
    case Change::Inserted:
        if (!m_ops.empty() && m_ops.back().type == Change::Inserted &&
            m_ops.back().row + m_ops.back().texts.size() == change.row &&
            change.row == ListCount() - 1) {
            m_ops.back().texts.append(change.text);
            return;
        }
        m_ops.push_back({Change::Inserted, change.row, {change.text}});
        break;
    case Change::Removed:
        m_ops.push_back({Change::Removed, change.row, {}});
        break;
    case Change::Cleared:
        m_ops.clear();
        m_ops.push_back({Change::Cleared, -1, {}});
        break;
    case Change::Reset:
        m_rebuild = true;
        m_ops.clear();
        return;
    }
    if (m_ops.size() > maxReplayedOps) {
        m_rebuild = true;
        m_ops.clear();
    }
}

void QtListBox::itemsPending() {
    schedule();
}

void QtListBox::selectionChanged() {
    schedule();
}

void QtListBox::extentChanged() {
    const int extent = HorizontalExtent();
    m_delegate->extent = extent;
    m_widget->setHorizontalScrollBarPolicy(extent > 0 ? Qt::ScrollBarAsNeeded
                                                      : Qt::ScrollBarAlwaysOff);
    m_widget->doItemsLayout();
}

void QtListBox::applyOps() {
    if (m_rebuild) {
        const int scroll = m_widget->verticalScrollBar()->value();
        m_widget->clear();
        m_widget->addItems(items());
        m_widget->verticalScrollBar()->setValue(scroll);
    } else {
        for (const Op& op : m_ops) {
            switch (op.type) {
            case Change::Inserted:
                if (op.texts.size() == 1)
                    m_widget->insertItem(op.row, op.texts.front());
                else
                    m_widget->insertItems(op.row, op.texts);
                break;
            case Change::Removed:
                delete m_widget->takeItem(op.row);
                break;
            case Change::Cleared:
                m_widget->clear();
                break;
            case Change::Reset:
                break;
            }
        }
    }
    m_ops.clear();
    m_rebuild = false;
}

void QtListBox::applyCurrentAndSelection() {
    const Index current = ListIndex();
    QItemSelectionModel* selection = m_widget->selectionModel();
    if (MultiSelect() == MultiSelectMode::None) {
        if (current < 0) {
            selection->clear();
        } else {
            m_widget->setCurrentRow(current, QItemSelectionModel::ClearAndSelect);
        }
        return;
    }
    QItemSelection wanted;
    const int n = ListCount();
    QAbstractItemModel* model = m_widget->model();
    for (int row = 0; row < n;) {
        if (!Selected(static_cast<Index>(row))) {
            ++row;
            continue;
        }
        const int first = row;
        while (row < n && Selected(static_cast<Index>(row)))
            ++row;
        wanted.select(model->index(first, 0), model->index(row - 1, 0));
    }
    selection->select(wanted, QItemSelectionModel::ClearAndSelect);
    if (current < 0)
        selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    else
        selection->setCurrentIndex(model->index(current, 0), QItemSelectionModel::NoUpdate);
}

void QtListBox::flush() {
    m_flushTimer.stop();
    if (!m_dirty)
        return;
    (void)ListIndex(); // merges adds that wait, which reports them as changes
    m_dirty = false;
    m_applying = true;
    {
        const QSignalBlocker blocker(m_widget);
        applyOps();
        applyCurrentAndSelection();
    }
    m_applying = false;
}

bool QtListBox::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::FocusIn:
        if (m_dirty) {
            flush();
            m_widget->doItemsLayout();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void QtListBox::onCurrentRowChanged(int row) {
    if (m_applying)
        return;
    userSetCurrent(static_cast<Index>(row));
    // The model may refuse what Qt did (a single-selection list keeps its item selected).
    if (m_dirty)
        flush();
}

void QtListBox::onSelectionChanged(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
    if (m_applying)
        return;
    if (MultiSelect() == MultiSelectMode::None) {
        // The selected item of a single-selection list is its current item. Qt may select an
        // item without making it current (pressed beside the items, released on one), and Ctrl
        // (click or Space) takes the selection off the current item: the item the user
        // selected becomes current, and a selection taken away goes back.
        const QModelIndexList rows = selected.indexes();
        if (!rows.isEmpty())
            userSetCurrent(static_cast<Index>(rows.front().row()));
        m_dirty = true;
        flush();
        return;
    }
    for (const QModelIndex& index : deselected.indexes())
        userSetSelected(static_cast<Index>(index.row()), false);
    for (const QModelIndex& index : selected.indexes())
        userSetSelected(static_cast<Index>(index.row()), true);
}

} // namespace quorvane
