/*
 * Puts text on the system clipboard through Qt, replacing its contents; the QGuiApplication must
 * already exist.
 */
#pragma once

#include "clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace quorvane {

class QtClipboard final : public Clipboard {
public:
    void setText(const QString& text) override {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        clipboard->setText(text);
    }
};

} // namespace quorvane
