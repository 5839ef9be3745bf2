// The picture area of the main window: the last presented frame, drawn with
// nearest-neighbour scaling, keeping the zoomed picture's proportions (in a window resized by
// hand as in full screen), centred between black bars.
//
// The widget keeps its own copy of the frame buffer, so that a repaint shows the frame as it
// was presented while the machine goes on drawing the next one. A present copies only the
// bands that the renderer wrote since the last one and repaints only the rows they cover;
// a present that finds nothing changed costs nothing, which keeps 60 frames a second cheap.
#pragma once
#include <QImage>
#include <QSize>
#include <QWidget>
#include <cstdint>

class DisplayWidget : public QWidget {
  public:
    explicit DisplayWidget(QWidget* parent);
    // Takes the frame buffer's changed bands and asks for one repaint of them; never waits.
    void present();
    int presentCount() const { return presents; }
    // The presents that found a band changed and asked for a repaint.
    int repaintRequests() const { return repaints; }
    // Keeps the proportions of `picture` (full screen), or, for an empty size, fills the
    // whole widget (window mode).
    void keepProportionsOf(QSize picture);
    // Where the frame is drawn inside the widget.
    QRect drawnRect() const;
    // The part of the widget that shows frame rows `firstRow` up to `endRow` (exclusive).
    QRect rowsRect(int firstRow, int endRow) const;
    // The frame as it was last presented.
    const QImage& shownFrame() const { return frame; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage frame;      // 272 x 216, a copy of the frame buffer's presented bands
    QSize proportions; // empty: stretched to the widget
    int presents = 0;
    int repaints = 0;
};

// The largest rectangle of `picture`'s proportions inside `area`, centred; the side that
// is not filled is rounded to the nearest pixel.
QRect fittedRect(QSize area, QSize picture);
