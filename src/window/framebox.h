#pragma once

#include <QFrame>
#include <QGroupBox>

namespace quorvane {

// A captioned frame drawn as an etched line round its area, the caption set into the top
// line, so that the controls placed from the frame's top edge sit below the caption as the
// layout expects (the styles draw the caption above a lowered frame instead). A screen reader
// sees it as a group named by its caption, holding its controls but not its decorative boxes
// (accessibility.h).
class FrameBox final : public QGroupBox {
    Q_OBJECT
public:
    FrameBox(const QString& caption, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// A sunken rectangle that only decorates its frame: nothing a screen reader should announce.
class DecorativeBox final : public QFrame {
    Q_OBJECT
public:
    explicit DecorativeBox(QWidget* parent);
};

} // namespace quorvane
