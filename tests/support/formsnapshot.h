/*
 * Writes one line of text per control, in the order the form lists them: the name, a colon, then
 * the content that its kind has. The order of the lines matters, so two snapshots compare equal
 * only when the controls come in the same order.
 */
#pragma once

// Everything the form-state routines may change in a window, control by control, as text
// that two states can be compared by.

#include "control.h"
#include "form.h"
#include "listbox.h"
#include "listhelpers.h"

#include <QStringList>

namespace quorvane::test {

inline QStringList snapshot(const Form& window) {
    QStringList out;
    for (Control* control : window.controls()) {
        QString state = control->Name() + QLatin1Char(':');
        if (auto* box = control->as<TextBox>()) {
            state += QLatin1String("text=") + box->Text();
        } else if (auto* list = control->as<ListBox>()) {
            // A List3 with items a and b and row 1 current gives "List3:items=a|b index=1".
            state += QLatin1String("items=") + itemsOf(*list).join(QLatin1Char('|')) +
                     QLatin1String(" index=") + QString::number(list->ListIndex());
        } else if (auto* box = control->as<CheckBox>()) {
            state += QLatin1String("value=") + box->Value();
        } else if (auto* button = control->as<OptionButton>()) {
            state += QLatin1String("value=") + button->Value();
        } else if (auto* combo = control->as<ComboBox>()) {
            QStringList items;
            for (int i = 0; i < combo->ListCount(); ++i)
                items << combo->List(i);
            state += QLatin1String("text=") + combo->Text() + QLatin1String(" items=") +
                     items.join(QLatin1Char('|'));
        }
        // A control of another kind still adds its name and colon, so its presence counts.
        out << state;
    }
    return out;
}

} // namespace quorvane::test
