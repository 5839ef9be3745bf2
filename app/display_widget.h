// The picture area of the main window: the frame buffer, wrapped without copying in a
// 32-bit image, drawn stretched to the whole widget with nearest-neighbour scaling.
#pragma once
#include <QImage>
#include <QWidget>

class DisplayWidget : public QWidget {
public:
    explicit DisplayWidget(QWidget* parent);
    // Asks for a repaint with the current frame; never waits for it.
    void present();
    int presentCount() const { return presents; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame;
    int presents = 0;
};
