#pragma once

#include "control.h"

class QLineEdit;

namespace quorvane {

// A text box over a QLineEdit. Typed characters raise KeyPress before the line edit acts on
// them. It takes texts up to MaxItemLength.
class QtTextBox final : public TextBox {
    Q_OBJECT
public:
    QtTextBox(const QString& name, QLineEdit* widget);

    QString Name() const override { return m_name; }
    QString Text() const override;
    void setText(const QString& text) override;

    QLineEdit* widget() const { return m_widget; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_name;
    QLineEdit* m_widget;
    // The Enter key whose press a handler took, so that its release ends here too.
    int m_takenKey = 0;
};

} // namespace quorvane
