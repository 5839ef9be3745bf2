// The picture area of the main window: the frame buffer, wrapped without copying in a
// 32-bit image, drawn with nearest-neighbour scaling. In a window it is stretched to the
// whole widget; in full screen it keeps the zoomed picture's proportions, centred between
// black bars.
#pragma once
#include <QImage>
#include <QSize>
#include <QWidget>

class DisplayWidget : public QWidget {
  public:
    explicit DisplayWidget(QWidget* parent);
    // Asks for a repaint with the current frame; never waits for it.
    void present();
    int presentCount() const { return presents; }
    // Keeps the proportions of `picture` (full screen), or, for an empty size, fills the
    // whole widget (window mode).
    void keepProportionsOf(QSize picture);
    // Where the frame is drawn inside the widget.
    QRect drawnRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage frame;
    QSize proportions; // empty: stretched to the widget
    int presents = 0;
};

// The largest rectangle of `picture`'s proportions inside `area`, centred; the side that
// is not filled is rounded to the nearest pixel.
QRect fittedRect(QSize area, QSize picture);
