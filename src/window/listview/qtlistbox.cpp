#include "qtlistbox.h"

#include "listdragdata.h"
#include "listitemmodel.h"
#include "listview.h"

#include <algorithm>
#include <climits>
#include <QAbstractEventDispatcher>
#include <QDropEvent>
#include <QEvent>
#include <QMetaMethod>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QUrl>

namespace quorvane {

namespace {

int frameMilliseconds(const QWidget& widget) {
    const QScreen* screen = widget.screen();
    const qreal rate = screen != nullptr ? screen->refreshRate() : 0;
    return rate >= 1 ? qRound(1000 / rate) : 16;
}

} // namespace

QtListBox::QtListBox(const QString& name, Settings settings, Form* parent, ListView* view)
    : m_list(name, settings, parent)
    , m_model(new ListItemModel(m_list.store(), this))
    , m_view(view) {
    m_list.setListener(this);
    connect(&m_list, &ListBox::Click, this, &ListBox::Click);
    connect(view, &QAbstractItemView::doubleClicked, this, &ListBox::DblClick);
    connect(view, &ListView::keyUp, this, &ListBox::KeyUp);
    view->setDragDataMaker([] { return new ListDragData; });
    connect(view, &ListView::startingDrag, this, [this](QMimeData* data) {
        emit OLEStartDrag(data);
        if (auto* ours = dynamic_cast<ListDragData*>(data))
            addDesktopFormats(*ours);
    });
    if (settings.oleDropMode == 1)
        connect(view, &ListView::dropped, this, [this](const QMimeData* data) {
            QMimeData held;
            emit OLEDragDrop(&forHandler(*data, held));
        });

    view->setObjectName(name);
    view->setModel(m_model);
    view->setSelectionMode(settings.multiSelect == MultiSelectMode::Extended
                               ? QAbstractItemView::ExtendedSelection
                               : QAbstractItemView::SingleSelection);

    m_frame.setSingleShot(true);
    m_frame.setTimerType(Qt::PreciseTimer);
    connect(&m_frame, &QTimer::timeout, this, &QtListBox::showChanges);
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &QtListBox::onCurrentChanged);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QtListBox::onSelectionChanged);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    updateShownLength();
    // The event loop is about to wait: whatever changed the list has ended (a handler that
    // yields passes the loop without waiting), so its last change goes to the screen now
    // rather than with the next frame.
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (!m_held && !showsLatest())
                showChanges();
        });
}

QtListBox::~QtListBox() {
    m_list.setListener(nullptr);
    m_applying = true;
    if (m_view)
        m_view->setModel(nullptr);
}

bool QtListBox::showsLatest() const {
    return !m_model->hasChanges() && !m_stateChanged;
}

void QtListBox::showLatest() {
    m_held = false;
    if (!m_view)
        return;
    // Showing changes lays the view out as well.
    if (showsLatest())
        m_view->doItemsLayout();
    else
        showChanges();
}

void QtListBox::rowInserted(int row) {
    m_model->rowInserted(row);
    schedule();
}

void QtListBox::rowsInserted(int first, int count) {
    m_model->rowsInserted(first, count);
    schedule();
}

void QtListBox::rowsRemoved(const QList<qint16>& rows) {
    m_model->rowsRemoved(rows);
    schedule();
}

void QtListBox::cleared() {
    m_model->cleared();
    schedule();
}

void QtListBox::currentChanged() {
    m_stateChanged = true;
    schedule();
}

void QtListBox::selectionChanged() {
    m_stateChanged = true;
    schedule();
}

void QtListBox::extentChanged() {
    if (m_view)
        m_view->setHorizontalExtent(m_list.HorizontalExtent());
    updateShownLength();
}

// No glyph is narrower than a pixel here, so a row never shows more characters than it is
// pixels wide; twice that and some leaves room for marks that take no width.
void QtListBox::updateShownLength() {
    if (!m_view)
        return;
    const int width = std::max(m_view->viewport()->width(), m_list.HorizontalExtent());
    m_model->setShownLength(2 * static_cast<qsizetype>(width) + 256);
}

// The first change after the screen has been idle for a frame waits for nothing; later ones
// wait for the rest of the frame and are shown with it.
void QtListBox::schedule() {
    if (m_held || m_frame.isActive() || !m_view)
        return;
    const qint64 since = m_sinceShown.isValid() ? m_sinceShown.elapsed() : INT_MAX;
    m_frame.start(static_cast<int>(std::max<qint64>(0, frameMilliseconds(*m_view) - since)));
}

void QtListBox::showChanges() {
    m_frame.stop();
    if (!m_view || showsLatest())
        return;
    m_applying = true;
    const bool reset = m_model->resets();
    const int scroll = m_view->verticalScrollBar()->value();
    const QModelIndex before = m_view->currentIndex();
    {
        // Qt moves the current item and selection while rows go, and says so; nobody is to
        // hear of that, nor of the model's state set back afterwards.
        const QSignalBlocker blocker(m_view->selectionModel());
        m_model->showChanges();
        // Placing the rows costs nothing (see ListView), so the scroll range is set now for
        // what follows rather than on Qt's timer after the first paint.
        m_view->doItemsLayout();
        if (reset)
            m_view->verticalScrollBar()->setValue(scroll);
        showCurrentAndSelection();
    }
    m_stateChanged = false;
    m_applying = false;
    // What the view would have done had it heard: show the current item.
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid() && current != before)
        m_view->scrollTo(current);
    m_view->viewport()->update();
    m_sinceShown.start();
}

void QtListBox::showCurrentAndSelection() {
    const Index current = m_list.ListIndex();
    QItemSelectionModel* selection = m_view->selectionModel();
    if (MultiSelect() == MultiSelectMode::None) {
        if (current < 0)
            selection->clear();
        else
            selection->setCurrentIndex(m_model->index(current),
                                       QItemSelectionModel::ClearAndSelect);
        return;
    }
    QItemSelection wanted;
    const ListStore& store = m_list.store();
    const int n = store.count();
    // Mostly nothing is selected (a list just loaded): the flags are searched a run at a time.
    for (int row = store.firstSelected(0); row >= 0; row = store.firstSelected(row)) {
        const int first = row;
        while (row < n && store.isSelected(row))
            ++row;
        wanted.select(m_model->index(first), m_model->index(row - 1));
    }
    selection->select(wanted, QItemSelectionModel::ClearAndSelect);
    selection->setCurrentIndex(current < 0 ? QModelIndex() : m_model->index(current),
                               QItemSelectionModel::NoUpdate);
}

void QtListBox::addDesktopFormats(ListDragData& data) const {
    data.seal(m_list.store());
}

const QMimeData& QtListBox::forHandler(const QMimeData& data, QMimeData& held) {
    // A drag of this program's own lists: the handler's text as it was put in, as it is held.
    if (const auto* ours = dynamic_cast<const ListDragData*>(&data)) {
        if (const QString* text = ours->handlerText()) {
            held.setText(*text);
            return held;
        }
    }
    const QString format = QLatin1String(ListItemModel::DragTextFormat);
    if (!data.hasFormat(format))
        return data;
    held.setText(QString::fromUtf8(data.data(format)));
    return held;
}

QStringList QtListBox::localFiles(const QMimeData& data) {
    QStringList paths;
    if (!data.hasUrls())
        return paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

bool QtListBox::takesFiles() const {
    return isSignalConnected(QMetaMethod::fromSignal(&ListBox::FilesDropped));
}

// Whoever listens for files, the view must let drags in for them to arrive at all.
void QtListBox::connectNotify(const QMetaMethod& signal) {
    if (signal == QMetaMethod::fromSignal(&ListBox::FilesDropped) && m_view)
        m_view->viewport()->setAcceptDrops(true);
    ListBox::connectNotify(signal);
}

bool QtListBox::fileDragEvent(QEvent* event) {
    auto* drag = static_cast<QDropEvent*>(event);
    const QMimeData& data = *drag->mimeData();
    if (!takesFiles()) {
        // Qt offers a drag of addresses alone as text too: no text for a list that takes text.
        if (data.hasUrls() && !data.hasFormat(QStringLiteral("text/plain"))) {
            drag->ignore();
            return true;
        }
        return false;
    }
    if (localFiles(data).isEmpty())
        return false;
    if (!(drag->possibleActions() & Qt::CopyAction)) {
        drag->ignore();
        return true;
    }
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    if (event->type() == QEvent::Drop) {
        // The load runs once the drop has ended: the program the files came from is not kept
        // waiting for it, and it is an action of its own, as a click is.
        QMetaObject::invokeMethod(
            this, [this, paths = localFiles(*drag->mimeData())] { emit FilesDropped(paths); },
            Qt::QueuedConnection);
    }
    return true;
}

bool QtListBox::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
        updateShownLength();
        break;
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
        // The user acts on what the model holds, so the view must hit-test the rows it holds.
        if (!showsLatest())
            showLatest();
        if ((event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
             event->type() == QEvent::Drop) &&
            watched == m_view->viewport() && fileDragEvent(event))
            return true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void QtListBox::onCurrentChanged(const QModelIndex& current) {
    if (m_applying)
        return;
    m_list.userSetCurrent(static_cast<Index>(current.isValid() ? current.row() : -1));
    // The model may refuse what Qt did (a single-selection list keeps its item selected).
    if (!showsLatest())
        showChanges();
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
            m_list.userSetCurrent(static_cast<Index>(rows.front().row()));
        m_stateChanged = true;
        showChanges();
        return;
    }
    for (const QModelIndex& index : deselected.indexes())
        m_list.userSetSelected(static_cast<Index>(index.row()), false);
    for (const QModelIndex& index : selected.indexes())
        m_list.userSetSelected(static_cast<Index>(index.row()), true);
}

} // namespace quorvane
