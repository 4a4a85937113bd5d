#pragma once

// What the main window holds right after the start, as the tests expect it.

#include <QStringList>

namespace quorvane::test {

inline QStringList creationOrder() {
    return {
        "Frame11",   "Command23", "List10",    "Frame9",    "Command22", "List9",     "Frame10",
        "List8",     "Frame8",    "Command18", "List7",     "frame7",    "Command21", "Command20",
        "Command17", "Frame5",    "Command19", "Command16", "Frame6",    "Text5",     "List6",
        "List5",     "Label7",    "Label5",    "Frame4",    "Command15", "Command14", "Command13",
        "Command12", "Command11", "Text4",     "Text3",     "List4",     "List3",     "Label4",
        "Label3",    "Label2",    "Frame2",    "Frame3",    "Text2",     "Command10", "Command9",
        "Command8",  "Command7",  "Command4",  "List2",     "Frame1",    "list1",     "Command6",
        "Text1",     "Command5",  "Command3",  "Command2",  "Command1",  "Label1",    "CmDialog1"};
}

inline QStringList list7Items() {
    return {"1111",
            "22222",
            "3333333",
            "444444444",
            "555555555555",
            "66666666666666",
            "7777777777777777",
            "888888888888888888888",
            "999999999999999999999999"};
}

} // namespace quorvane::test
