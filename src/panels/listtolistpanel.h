#pragma once

#include "panel.h"

class QMimeData;

namespace quorvane {

class ListBox;

// Frame5: items go from List5 to List6 by dragging a selection or by a substring search,
// never twice (ignoring case); double-click or Delete take them out of List6 again. Enter in
// Text5 presses "select".
class ListToListPanel final : public Panel {
    Q_OBJECT
public:
    explicit ListToListPanel(const PanelSetup& setup);

    // What a drag from List5 carries now.
    QString dragPayload() const;
    // Appends the List5 items a payload names to List6, each unless List6 holds it already.
    void copyNamedItems(const QString& payload);

    void List5_OLEStartDrag(QMimeData* Data);
    void List6_OLEDragDrop(const QMimeData* Data);
    void List6_DblClick();
    void List6_KeyUp(int KeyCode, Qt::KeyboardModifiers Shift);
    void Command16_Click(); // "select"
    void Command19_Click(); // "clear bottom list"

private:
    void removeSelectedFromList6();
    // A full List6 takes nothing more; what was copied before stays.
    void copy(const QStringList& items);

    struct Context {
        ListBox& List5;
        ListBox& List6;
        TextBox& Text5;
    };
    Context m_context;
};

} // namespace quorvane
