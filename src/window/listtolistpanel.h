#pragma once

#include "controldesign.h"

#include <QObject>

class QMimeData;

namespace quorvane {

class frmmain;
class QtListBox;
class QtTextBox;
class Yield;

// Frame5: items go from List5 to List6 by dragging a selection or by a substring search,
// never twice (ignoring case); double-click or Delete take them out of List6 again.
class ListToListPanel final : public QObject {
public:
    explicit ListToListPanel(frmmain& window);
    static const PanelDesign& design();

    // The indices of List5's selected items, ascending, joined by "|".
    QString dragPayload() const;
    // Appends the List5 items a payload names to List6, each unless List6 holds it already.
    // A piece that is not a decimal index of a List5 item (empty, a word, a sign, out of
    // range) names nothing and is skipped, so text dragged in from elsewhere adds nothing.
    void copyNamedItems(const QString& payload);

    void List5_OLEStartDrag(QMimeData& data);
    void List6_OLEDragDrop(const QMimeData& data);
    void List6_DblClick();
    void List6_KeyUp(int KeyCode, Qt::KeyboardModifiers Shift);
    void Command16_Click();
    void Command19_Click();

private:
    void removeSelectedFromList6();
    // A full List6 takes nothing more; what was copied before stays.
    void copy(const QString& text);

    QtListBox& m_List5;
    QtListBox& m_List6;
    QtTextBox& m_Text5;
    Yield& m_yield;
};

} // namespace quorvane
