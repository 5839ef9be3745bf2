// Drawing the frame buffer into the window.
#include "app/display_widget.h"
#include "video/frame_buffer.h"
#include <QPainter>
#include <QRegion>

DisplayWidget::DisplayWidget(QWidget* parent)
    : QWidget(parent), frame(reinterpret_cast<const uchar*>(frameBuffer.data()), frameWidth, frameHeight,
                             frameWidth * 4, QImage::Format_RGB32) {
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted: no background erase
    setFocusPolicy(Qt::NoFocus);           // keys go to the main window
}

void DisplayWidget::present() {
    ++presents;
    update(); // coalesced and painted by the event loop, after pending input
}

void DisplayWidget::keepProportionsOf(QSize picture) {
    if (picture == proportions) return;
    proportions = picture;
    update();
}

QRect DisplayWidget::drawnRect() const {
    if (proportions.isEmpty()) return rect();
    return fittedRect(size(), proportions);
}

void DisplayWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect target = drawnRect();
    if (target != rect())
        for (const QRect& bar : QRegion(rect()).subtracted(QRegion(target)))
            painter.fillRect(bar, Qt::black);
    painter.drawImage(target, frame);
}

QRect fittedRect(QSize area, QSize picture) {
    if (area.isEmpty() || picture.isEmpty()) return QRect(QPoint(0, 0), area);
    const qint64 areaWidth = area.width(), areaHeight = area.height();
    const qint64 pictureWidth = picture.width(), pictureHeight = picture.height();
    qint64 width = areaWidth, height = areaHeight;
    if (areaWidth * pictureHeight > areaHeight * pictureWidth) // the area is wider: bars left and right
        width = (areaHeight * pictureWidth * 2 + pictureHeight) / (pictureHeight * 2);
    else // taller (or the same shape): bars above and below
        height = (areaWidth * pictureHeight * 2 + pictureWidth) / (pictureWidth * 2);
    return QRect(static_cast<int>((areaWidth - width) / 2), static_cast<int>((areaHeight - height) / 2),
                 static_cast<int>(width), static_cast<int>(height));
}
