#pragma once

#include <QGroupBox>

namespace quorvane {

// A captioned frame drawn as an etched line round its area, the caption set into the top
// line, so that the controls placed from the frame's top edge sit below the caption as the
// layout expects (the styles draw the caption above a lowered frame instead).
class FrameBox final : public QGroupBox {
    Q_OBJECT
public:
    FrameBox(const QString& caption, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quorvane
