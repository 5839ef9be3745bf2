// From the host's key codes to the PC scan codes of set 1 that the key map is indexed by.
// On X11 and Wayland a key's native scan code is its evdev code + 8. Also the keys that the
// main window keeps for itself, told apart by scan code.
#pragma once
#include <cstdint>

struct ScanCode {
    std::uint8_t code; // set-1 make code, 0 = no translation
    bool extended;     // the E0-prefixed keys (arrows, keypad Enter and /, right Ctrl...)
};

// The set-1 scan code of a Linux evdev key code; {0, false} for a key without one.
ScanCode scanCodeFromEvdev(int evdevCode);
// The key word that keyEvent takes: bits 0-7 scan code, bit 8 extended.
inline int keyWordOf(ScanCode scan) {
    return scan.code | (scan.extended ? 0x100 : 0);
}

// The keys the main window acts on itself instead of passing them to the keyboard matrix.
enum class WindowKey {
    none,              // an ordinary key: it resumes the machine and reaches the matrix
    pause,             // Pause: pause or resume
    programReset,      // Escape
    fullScreenOn,      // the grey Page Up
    fullScreenOff,     // the grey Page Down
    quickRestore,      // F8
    debugger,          // F9
    menu,              // F10: opens the menu bar's first menu
    quickSnapshot,     // F11
    quickScreenshot,   // F12
    typingWay,         // F7: typing by character or by position
    rewind,            // F6: one second back (emulator/rewind.h)
    fastForward,       // F5, while held: as fast as the host allows
    fastForwardSwitch, // F4: fast-forward on or off
    hardReset,         // Scroll Lock, as the menu item says
};
// What the main window does with a key, decided by its scan code: the keypad's 9 and 3 share
// Page Up and Page Down's set-1 codes but not their extended flag, so they stay ordinary keys
// (joystick keys in the default map) whatever Num Lock says.
WindowKey windowKeyOf(ScanCode scan);
