#pragma once

#include "messagebox.h"

#include <memory>
#include <QMessageBox>
#include <QPointer>

namespace quorvane {

class QtMessageBox final : public MessageBox {
public:
    explicit QtMessageBox(QWidget* parent = nullptr)
        : m_parent(parent) {}
    void setParentWidget(QWidget* parent) { m_parent = parent; }

    Answer show(const QString& text, Buttons buttons) override;

    // The box as it is shown, and the answer a pressed button gives; apart so that tests can
    // look at both without running the box.
    static std::unique_ptr<QMessageBox> build(const QString& text, Buttons buttons,
                                              QWidget* parent = nullptr);
    static Answer answerFor(QMessageBox::StandardButton pressed, Buttons buttons);

private:
    QPointer<QWidget> m_parent;
};

} // namespace quorvane
