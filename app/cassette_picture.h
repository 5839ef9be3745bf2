// The front view of a cassette recorder behind the tape unit dialog's controls, drawn as
// vector shapes so it scales cleanly to any size. It is laid out on the dialog's 200 x 271
// grid: the counter window at the top, the cassette window under the two lists, and the
// record, rewind and forward keys along the bottom under the controls that work them.
#pragma once
#include <QRectF>

class QPainter;

constexpr int cassettePictureWidth = 200, cassettePictureHeight = 271;

// Draws the recorder stretched over `target`.
void drawCassetteRecorder(QPainter& painter, const QRectF& target);
