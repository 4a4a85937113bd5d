/*
 * Copies items from List5 to List6, by drag and drop or by a text search, and removes them from
 * List6 again. A drag carries the selected row numbers of List5 as text, and the drop turns them
 * back into items. Both ways of copying end in copy(), which keeps out texts that List6 already
 * contains. Removal lets other events run between its steps, so it must not rely on List6 staying
 * as it was.
 */
#include "listtolistpanel.h"

#include "failure.h"
#include "frmmain.h"
#include "listtools.h"
#include "listview.h"
#include "qtlistbox.h"
#include "qttextbox.h"

#include <QMimeData>
#include <QPushButton>

namespace quorvane {

using namespace Qt::StringLiterals;
using Kind = ControlDesign::Kind;

namespace {

constexpr int deleteKey = 46;

// The List5 index a payload piece names, or -1.
int pieceIndex(const QString& piece, int count) {
    if (piece.isEmpty())
        return -1;
    // Digits alone are accepted, because toShort would also take a sign or surrounding blanks, as
    // in "-1" or " 4".
    for (const QChar c : piece) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    bool ok = false;
    const qint16 k = piece.toShort(&ok);
    // A number above 32767 does not fit and leaves ok false. With a count of 5, "3" gives 3, while
    // "7" and "40000" give -1.
    return ok && k < count ? k : -1;
}

} // namespace

const PanelDesign& ListToListPanel::design() {
    // Frame5 has to stay ahead of the others: the window looks up a control's container by name
    // while creating it, so the container must already exist.
    static const PanelDesign controls{
        {.name = u"Frame5"_s,
         .kind = Kind::Frame,
         .left = 3120,
         .top = 2160,
         .width = 2655,
         .height = 3975,
         .caption = u"function set 4 (list to list)"_s},
        {.name = u"Command19"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame5"_s,
         .left = 120,
         .top = 1680,
         .width = 1215,
         .height = 180,
         .caption = u"clear bottom list"_s},
        {.name = u"Command16"_s,
         .kind = Kind::CommandButton,
         .container = u"Frame5"_s,
         .left = 720,
         .top = 3120,
         .width = 1335,
         .height = 180,
         .caption = u"select"_s},
        {.name = u"Frame6"_s,
         .kind = Kind::Box,
         .container = u"Frame5"_s,
         .left = 120,
         .top = 2400,
         .width = 2415,
         .height = 255},
        {.name = u"Text5"_s,
         .kind = Kind::TextBox,
         .container = u"Frame5"_s,
         .left = 120,
         .top = 2760,
         .width = 2415,
         .height = 270,
         .caption = u"search top list for a string to add to bottom"_s},
        {.name = u"List6"_s,
         .kind = Kind::ListBox,
         .container = u"Frame5"_s,
         .left = 120,
         .top = 960,
         .width = 2415,
         .height = 600,
         .toolTip = u"double clicking an item in this list will remove it."_s,
         .list = {.oleDropMode = 1, .keepsSearchIndex = true}},
        {.name = u"List5"_s,
         .kind = Kind::ListBox,
         .container = u"Frame5"_s,
         .left = 120,
         .top = 240,
         .width = 2415,
         .height = 600,
         .toolTip = u"click and drag a single item from here, to the bottom list. or multiselect "
                    u"from the top list down into the bottom list."_s,
         .list = {.multiSelect = ListBox::MultiSelectMode::Extended, .oleDragMode = 1}},
        {.name = u"Label7"_s,
         .kind = Kind::Label,
         .container = u"Frame5"_s,
         .left = 120,
         .top = 3360,
         .width = 2415,
         .height = 495,
         .caption = u"enter a string in the textbox, press select, it will take the string from "
                    u"list5 and add it into list6."_s},
        {.name = u"Label5"_s,
         .kind = Kind::Label,
         .container = u"Frame5"_s,
         .left = 120,
         .top = 1680,
         .width = 2415,
         .height = 735,
         .caption = QString(30, u' ') +
                    u"drag from top list to bottom, you can multi-select and then drag/drop, "
                    u"double clicking bottom list item will remove selected"_s},
    };
    return controls;
}

// The window must have created its controls by now, as these lookups throw std::out_of_range for a
// missing name or one of another kind.
ListToListPanel::ListToListPanel(frmmain& window)
    : m_List5(window.listBox(u"List5"_s))
    , m_List6(window.listBox(u"List6"_s))
    , m_Text5(window.textBox(u"Text5"_s))
    , m_yield(window.services().yield) {
    window.listWidget(u"List5"_s).setStartDragHandler([this](QMimeData& data) {
        List5_OLEStartDrag(data);
    });
    ListView& list6 = window.listWidget(u"List6"_s);
    list6.setDropHandler([this](const QMimeData& data) { List6_OLEDragDrop(data); });
    // The clicked index is dropped, since the handler goes by the selection.
    connect(&list6, &QAbstractItemView::doubleClicked, this, &ListToListPanel::List6_DblClick);
    connect(&list6, &ListView::keyUp, this, &ListToListPanel::List6_KeyUp);
    connect(&window.button(u"Command16"_s), &QPushButton::clicked, this,
            &ListToListPanel::Command16_Click);
    connect(&window.button(u"Command19"_s), &QPushButton::clicked, this,
            &ListToListPanel::Command19_Click);
}

// Rows 0, 2 and 3 selected give "0|2|3"; no selection gives an empty string, which the drop
// ignores.
QString ListToListPanel::dragPayload() const {
    QString payload;
    const int n = m_List5.ListCount();
    for (int i = 0; i < n; ++i) {
        if (!m_List5.Selected(static_cast<ListBox::Index>(i)))
            continue;
        if (!payload.isEmpty())
            payload += u'|';
        payload += QString::number(i);
    }
    return payload;
}

// Checking first means that dragging or searching for the same item twice adds it once.
void ListToListPanel::copy(const QString& text) {
    if (ListTools::ListContains(&m_List6, text))
        return;
    // A Failure costs this one item; the callers' loops carry on with the next.
    try {
        m_List6.AddItem(text);
    } catch (const Failure&) {
    }
}

void ListToListPanel::copyNamedItems(const QString& payload) {
    if (payload.isEmpty())
        return;
    const int count = m_List5.ListCount();
    // Pieces that name no row are skipped and the rest still count: with 5 rows, "0|9|x|2" copies
    // rows 0 and 2.
    for (const QString& piece : payload.split(u'|')) {
        const int k = pieceIndex(piece, count);
        if (k >= 0)
            copy(m_List5.List(static_cast<ListBox::Index>(k)));
    }
}

void ListToListPanel::List5_OLEStartDrag(QMimeData& data) {
    // Drops whatever formats the data already held, so the payload text is all it carries.
    data.clear();
    data.setText(dragPayload());
}

void ListToListPanel::List6_OLEDragDrop(const QMimeData& data) {
    // The row numbers are looked up in List5 as it is at the drop, not as it was when the drag
    // began.
    copyNamedItems(data.text());
}

void ListToListPanel::Command16_Click() {
    // Both sides are lowered for the comparison, so "AP" finds "Grape", which is then copied in
    // its own spelling. An empty search text is contained in every string and so copies each item
    // that is not empty.
    const QString wanted = m_Text5.Text().toLower();
    const int n = m_List5.ListCount();
    for (int i = 0; i < n; ++i) {
        const QString item = m_List5.List(static_cast<ListBox::Index>(i));
        if (!item.isEmpty() && item.toLower().contains(wanted))
            copy(item);
    }
}

// Yields before every step, so other events may change List6 meanwhile: the index is checked
// against the count as it is after each yield.
void ListToListPanel::removeSelectedFromList6() {
    // The loop below yields before it looks at the count, so an empty list is left here without
    // running other events.
    if (m_List6.ListCount() == 0)
        return;
    int i = 0;
    do {
        m_yield.DoEvents();
        // A click on Command19 during the yield, for example, leaves a count of 0; stopping here
        // keeps Selected and RemoveItem from getting a row that is gone.
        if (i >= m_List6.ListCount())
            break;
        const auto index = static_cast<ListBox::Index>(i);
        // After a removal the next item moves into this row, so i stays. With A, B, C and B
        // selected, i goes to 1, B is removed, C is examined at 1, and i reaches 2, the new count.
        if (m_List6.Selected(index))
            m_List6.RemoveItem(index);
        else
            ++i;
    } while (i < m_List6.ListCount());
}

void ListToListPanel::List6_DblClick() {
    removeSelectedFromList6();
}

void ListToListPanel::List6_KeyUp(int KeyCode, Qt::KeyboardModifiers) {
    if (KeyCode == deleteKey)
        removeSelectedFromList6();
}

void ListToListPanel::Command19_Click() {
    // May run while removeSelectedFromList6 is yielding; that loop then ends at its own check of
    // the count.
    m_List6.Clear();
}

} // namespace quorvane
