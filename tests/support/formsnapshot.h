/*
 * Tells the state of a form's controls in two ways. The snapshot function turns each control into
 * one line, its name and then the values that matter for its kind, so that a failed comparison can
 * be read. The sameState function walks two forms side by side and stops at the first difference
 * without building any text. Both must cover the same kinds of control and the same values, so a
 * kind added to one belongs in the other.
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
        // A control of a kind not handled below, such as a label, still gets a line, with nothing
        // after the colon.
        QString state = control->Name() + QLatin1Char(':');
        if (auto* box = control->as<TextBox>()) {
            state += QLatin1String("text=") + box->Text();
        } else if (auto* list = control->as<ListBox>()) {
            // A list is told by its items and current item; the selection flags of a multi-select
            // list are not part of the state.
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
        out << state;
    }
    return out;
}

// Whether the two windows' snapshots are the same, told without making them (and stricter:
// items are compared one by one, not joined).
inline bool sameState(const Form& a, const Form& b) {
    // Controls are paired by position, so the same controls in another order count as a different
    // state.
    const Controls& x = a.controls();
    const Controls& y = b.controls();
    // Must come before the loop, which uses one index for both forms.
    if (x.Count() != y.Count())
        return false;
    for (int i = 0; i < x.Count(); ++i) {
        Control* c = x.at(i);
        Control* d = y.at(i);
        // With equal kinds, the casts of d below can be used without a null check.
        if (c->kind() != d->kind() || c->Name() != d->Name())
            return false;
        if (auto* box = c->as<TextBox>()) {
            if (box->Text() != d->as<TextBox>()->Text())
                return false;
        } else if (auto* list = c->as<ListBox>()) {
            auto* other = d->as<ListBox>();
            const int n = list->ListCount();
            // Equal counts first, so the loop reads rows that both lists have.
            if (other->ListCount() != n || other->ListIndex() != list->ListIndex())
                return false;
            for (int k = 0; k < n; ++k) {
                const auto row = static_cast<ListBox::Index>(k);
                if (list->List(row) != other->List(row))
                    return false;
            }
        } else if (auto* box = c->as<CheckBox>()) {
            if (box->Value() != d->as<CheckBox>()->Value())
                return false;
        } else if (auto* button = c->as<OptionButton>()) {
            if (button->Value() != d->as<OptionButton>()->Value())
                return false;
        } else if (auto* combo = c->as<ComboBox>()) {
            auto* other = d->as<ComboBox>();
            const int n = combo->ListCount();
            if (combo->Text() != other->Text() || other->ListCount() != n)
                return false;
            for (int k = 0; k < n; ++k) {
                if (combo->List(k) != other->List(k))
                    return false;
            }
        }
    }
    return true;
}

} // namespace quorvane::test
