// From the host's key codes to the PC scan codes of set 1 that the key map is indexed by.
// On X11 and Wayland a key's native scan code is its evdev code + 8.
#pragma once
#include <cstdint>

struct ScanCode {
    std::uint8_t code; // set-1 make code, 0 = no translation
    bool extended;     // the E0-prefixed keys (arrows, keypad Enter and /, right Ctrl...)
};

// The set-1 scan code of a Linux evdev key code; {0, false} for a key without one.
ScanCode scanCodeFromEvdev(int evdevCode);
// The key word that keyEvent takes: bits 0-7 scan code, bit 8 extended.
inline int keyWordOf(ScanCode scan) { return scan.code | (scan.extended ? 0x100 : 0); }
