// The cassette recorder picture.
#include "app/cassette_picture.h"
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

void key(QPainter& painter, QRectF place, QColor colour, const QString& mark) {
    QLinearGradient face(place.topLeft(), place.bottomLeft());
    face.setColorAt(0, colour.lighter(140));
    face.setColorAt(1, colour.darker(130));
    painter.setPen(QPen(QColor(20, 20, 20), 0.6));
    painter.setBrush(face);
    painter.drawRoundedRect(place, 1.5, 1.5);
    painter.setPen(QColor(235, 235, 235));
    QFont font = painter.font();
    font.setPointSizeF(4);
    painter.setFont(font);
    painter.drawText(QRectF(place.left(), place.top() - 8, place.width(), 5), Qt::AlignCenter,
                     mark); // above the key
}

void reel(QPainter& painter, QPointF centre) {
    painter.setPen(QPen(QColor(60, 45, 30), 0.5));
    painter.setBrush(QColor(110, 80, 50)); // the tape wound on the hub
    painter.drawEllipse(centre, 9, 9);
    painter.setBrush(QColor(235, 235, 230));
    painter.drawEllipse(centre, 4, 4);
    painter.setPen(QPen(QColor(80, 80, 80), 0.8));
    for (int spoke = 0; spoke < 6; ++spoke) {
        painter.save();
        painter.translate(centre);
        painter.rotate(spoke * 60);
        painter.drawLine(QPointF(0, 1.2), QPointF(0, 3.6));
        painter.restore();
    }
}

} // namespace

void drawCassetteRecorder(QPainter& painter, const QRectF& target) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.topLeft());
    painter.scale(target.width() / cassettePictureWidth, target.height() / cassettePictureHeight);

    // Body: a dark case with a lighter top panel.
    QLinearGradient body(0, 0, 0, cassettePictureHeight);
    body.setColorAt(0, QColor(70, 72, 78));
    body.setColorAt(1, QColor(32, 33, 37));
    painter.fillRect(QRectF(0, 0, cassettePictureWidth, cassettePictureHeight), QColor(200, 200, 200));
    painter.setPen(QPen(QColor(15, 15, 15), 1));
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(3, 3, 194, 265), 8, 8);

    // Carrying handle and brand plate.
    painter.setBrush(QColor(25, 25, 28));
    painter.drawRoundedRect(QRectF(60, 8, 80, 10), 4, 4);
    painter.setPen(QColor(210, 180, 90));
    QFont brand = painter.font();
    brand.setPointSizeF(6);
    brand.setBold(true);
    painter.setFont(brand);
    painter.drawText(QRectF(10, 24, 180, 10), Qt::AlignCenter, "QUODLIN  K7");

    // Microphone and speaker slots beside the counter.
    painter.setPen(QPen(QColor(15, 15, 15), 0.8));
    for (int slot = 0; slot < 5; ++slot) {
        painter.drawLine(QPointF(14, 42 + slot * 5), QPointF(44, 42 + slot * 5));
        painter.drawLine(QPointF(156, 42 + slot * 5), QPointF(186, 42 + slot * 5));
    }

    // The counter window.
    painter.setBrush(QColor(18, 18, 20));
    painter.setPen(QPen(QColor(120, 120, 125), 0.8));
    painter.drawRoundedRect(QRectF(44, 68, 62, 17), 2, 2);

    // The cassette window, with a cassette in it: shell, label and the two reels below it.
    painter.setBrush(QColor(12, 12, 14));
    painter.drawRoundedRect(QRectF(18, 87, 164, 79), 3, 3);
    painter.setBrush(QColor(58, 58, 62));
    painter.setPen(QPen(QColor(150, 150, 155), 0.6));
    painter.drawRoundedRect(QRectF(22, 89, 156, 75), 3, 3);
    painter.setBrush(QColor(240, 236, 220));
    painter.drawRect(QRectF(24, 90, 152, 70));
    reel(painter, QPointF(62, 162));
    reel(painter, QPointF(138, 162));

    // Speaker grille.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 20, 22));
    for (int row = 0; row < 6; ++row)
        for (int column = 0; column < 24; ++column)
            painter.drawEllipse(QPointF(28 + column * 6.1, 190 + row * 7.5), 1.5, 1.5);

    // The keys: record (under the record box), play, rewind, forward, stop, eject.
    painter.setPen(QPen(QColor(10, 10, 10), 1));
    painter.setBrush(QColor(18, 18, 20));
    painter.drawRoundedRect(QRectF(14, 250, 172, 16), 2, 2);
    key(painter, QRectF(18, 252, 22, 12), QColor(170, 30, 30), "REC");
    key(painter, QRectF(44, 252, 30, 12), QColor(120, 120, 125), QString::fromUtf8("\u25B6"));
    key(painter, QRectF(77, 252, 26, 12), QColor(120, 120, 125), "REW");
    key(painter, QRectF(105, 252, 26, 12), QColor(120, 120, 125), "FF");
    key(painter, QRectF(134, 252, 22, 12), QColor(120, 120, 125), QString::fromUtf8("\u25A0"));
    key(painter, QRectF(159, 252, 22, 12), QColor(120, 120, 125), QString::fromUtf8("\u23CF"));
    painter.restore();
}
