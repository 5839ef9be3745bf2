// The keyboard customisation window: a button for every emulated key and joystick direction,
// the selected key's code, its PC key's index and name, and the key presses that move an
// emulated key to another PC key at once. Also the place of every key on the keyboard, which
// the keymap pictures share.
#pragma once
#include <QString>
#include <vector>

class QWidget;
class MainWindow;

// One key of the emulated keyboard, in key widths from the top left corner.
struct KeyPlace {
    int code; // EmuKeyCode
    double x, y, width;
};
// The 52 keys of the keyboard (the joysticks are not on it), laid out like the real one.
const std::vector<KeyPlace>& keyboardLayout();
constexpr double keyboardLayoutWidth = 13.0, keyboardLayoutRows = 5.0;

// Options > Keyboard: opens the window unless it is open already, with the texts and legends of
// the current language and machine, and greys the Settings and Keyboard menu items until it
// closes.
void openKeyboardCustomisation(MainWindow* owner);
// The open window, or nullptr.
QWidget* keyboardCustomisationWindow();

// The name of a PC key by the index the window shows (a scan code, 0x100 + scan code for an
// extended key); empty when there is no name for it.
QString pcKeyName(int shownIndex);
