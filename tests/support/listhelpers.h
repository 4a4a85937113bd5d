#pragma once

#include "listbox.h"

#include <QStringList>

namespace quorvane::test {

inline QStringList itemsOf(const ListBox& list) {
    QStringList out;
    for (int i = 0; i < list.ListCount(); ++i)
        out << list.List(static_cast<ListBox::Index>(i));
    return out;
}

} // namespace quorvane::test
