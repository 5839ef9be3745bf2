// Drawing the frame buffer into the window.
#include "app/display_widget.h"
#include <QPainter>
#include "video/frame_buffer.h"

DisplayWidget::DisplayWidget(QWidget* parent)
    : QWidget(parent),
      frame(reinterpret_cast<const uchar*>(frameBuffer.data()), frameWidth, frameHeight, frameWidth * 4,
            QImage::Format_RGB32) {
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted: no background erase
    setFocusPolicy(Qt::NoFocus);           // keys go to the main window
}

void DisplayWidget::present() {
    ++presents;
    update(); // coalesced and painted by the event loop, after pending input
}

void DisplayWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), frame);
}
