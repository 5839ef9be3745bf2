// The two keymap windows: a picture of the Alice's or the MC10's keyboard, drawn from the
// key table with each key's legend and its Shift sign, titled in the current language.
#pragma once
#include <QImage>

class QWidget;

constexpr int keymapPictureWidth = 552, keymapPictureHeight = 222;

// The picture of the Alice's keyboard (alice true) or the MC10's.
QImage keyboardPicture(bool alice);
// Help > Alice keyboard and Help > MC10 keyboard: open that window unless it is open already.
void openKeymapWindow(QWidget* owner, bool alice);
// The open window of that keyboard, or nullptr.
QWidget* keymapWindow(bool alice);
