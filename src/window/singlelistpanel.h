#pragma once

#include "controldesign.h"

#include <QObject>

class QLabel;

namespace quorvane {

class frmmain;
class QtListBox;
class QtTextBox;

// Frame1: one sorted list with add, clear, remove, duplicate removal and clipboard copy, and
// Label1 counting its items after each of these.
class SingleListPanel final : public QObject {
public:
    explicit SingleListPanel(frmmain& window);
    static const PanelDesign& design();

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command5_Click();
    void Command6_Click();
    void Text1_KeyPress(qint16& KeyAscii);

private:
    void addTypedText();
    void refreshCount();

    QtListBox& m_list1;
    QtTextBox& m_Text1;
    QLabel& m_Label1;
};

} // namespace quorvane
