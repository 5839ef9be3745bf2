// Drawing the frame buffer into the window.
#include "app/display_widget.h"
#include "video/frame_buffer.h"
#include "video/renderer.h"
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cstring>

DisplayWidget::DisplayWidget(QWidget* parent)
    : QWidget(parent), frame(frameWidth, frameHeight, QImage::Format_RGB32) {
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted: no background erase
    setFocusPolicy(Qt::NoFocus);           // keys go to the main window
    std::memcpy(frame.bits(), frameBuffer.data(), sizeof frameBuffer);
}

void DisplayWidget::present() {
    ++presents;
    const std::uint32_t changed = takeChangedFrameBands();
    if (!changed) return; // the picture shown is still exact
    constexpr int bandRows = frameHeight / frameBands;
    constexpr std::size_t rowBytes = frameWidth * sizeof(std::uint32_t);
    int firstBand = frameBands, endBand = 0;
    for (int band = 0; band < frameBands; ++band) {
        if (!(changed & (1u << band))) continue;
        firstBand = std::min(firstBand, band);
        endBand = band + 1;
        for (int row = band * bandRows; row < (band + 1) * bandRows; ++row)
            std::memcpy(frame.scanLine(row), frameBuffer.data() + row * frameWidth, rowBytes);
    }
    ++repaints;
    update(
        rowsRect(firstBand * bandRows, endBand * bandRows)); // painted by the event loop, after pending input
}

QRect DisplayWidget::rowsRect(int firstRow, int endRow) const {
    const QRect target = drawnRect();
    if (target.isEmpty()) return target;
    // Scaled rows may share a widget row with their neighbours: take the whole widget rows
    // that any part of them reaches.
    const int top = target.top() + firstRow * target.height() / frameHeight;
    const int bottom = target.top() + (endRow * target.height() + frameHeight - 1) / frameHeight;
    return QRect(target.left(), top, target.width(), bottom - top);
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
