// The host key codes of Linux (evdev numbering) turned into PC scan codes of set 1 with the
// extended flag, the form the key map and the key customisation window work with. Keys the
// table does not hold give {0, false} and reach nothing. Also which scan codes are the main
// window's own keys (pause, reset, full screen, quick saves, the menu).
#include "emulator/key_translation.h"

#include <array>

namespace {

struct Translation {
    int evdevCode;
    std::uint8_t scanCode;
    bool extended;
};

constexpr bool plain = false, e0 = true;

// Evdev numbers as in linux/input-event-codes.h. Up to 88 most keys carry their set-1
// number; the keys of the navigation block, the right-hand modifiers and the keypad's
// Enter and / are E0-prefixed in set 1 and numbered apart in evdev.
// clang-format off
constexpr Translation translations[] = {
    {1, 0x01, plain},   // KEY_ESC
    {2, 0x02, plain},   // KEY_1
    {3, 0x03, plain},   // KEY_2
    {4, 0x04, plain},   // KEY_3
    {5, 0x05, plain},   // KEY_4
    {6, 0x06, plain},   // KEY_5
    {7, 0x07, plain},   // KEY_6
    {8, 0x08, plain},   // KEY_7
    {9, 0x09, plain},   // KEY_8
    {10, 0x0A, plain},  // KEY_9
    {11, 0x0B, plain},  // KEY_0
    {12, 0x0C, plain},  // KEY_MINUS
    {13, 0x0D, plain},  // KEY_EQUAL
    {14, 0x0E, plain},  // KEY_BACKSPACE
    {15, 0x0F, plain},  // KEY_TAB
    {16, 0x10, plain},  // KEY_Q
    {17, 0x11, plain},  // KEY_W
    {18, 0x12, plain},  // KEY_E
    {19, 0x13, plain},  // KEY_R
    {20, 0x14, plain},  // KEY_T
    {21, 0x15, plain},  // KEY_Y
    {22, 0x16, plain},  // KEY_U
    {23, 0x17, plain},  // KEY_I
    {24, 0x18, plain},  // KEY_O
    {25, 0x19, plain},  // KEY_P
    {26, 0x1A, plain},  // KEY_LEFTBRACE
    {27, 0x1B, plain},  // KEY_RIGHTBRACE
    {28, 0x1C, plain},  // KEY_ENTER
    {29, 0x1D, plain},  // KEY_LEFTCTRL
    {30, 0x1E, plain},  // KEY_A
    {31, 0x1F, plain},  // KEY_S
    {32, 0x20, plain},  // KEY_D
    {33, 0x21, plain},  // KEY_F
    {34, 0x22, plain},  // KEY_G
    {35, 0x23, plain},  // KEY_H
    {36, 0x24, plain},  // KEY_J
    {37, 0x25, plain},  // KEY_K
    {38, 0x26, plain},  // KEY_L
    {39, 0x27, plain},  // KEY_SEMICOLON
    {40, 0x28, plain},  // KEY_APOSTROPHE
    {41, 0x29, plain},  // KEY_GRAVE
    {42, 0x2A, plain},  // KEY_LEFTSHIFT
    {43, 0x2B, plain},  // KEY_BACKSLASH
    {44, 0x2C, plain},  // KEY_Z
    {45, 0x2D, plain},  // KEY_X
    {46, 0x2E, plain},  // KEY_C
    {47, 0x2F, plain},  // KEY_V
    {48, 0x30, plain},  // KEY_B
    {49, 0x31, plain},  // KEY_N
    {50, 0x32, plain},  // KEY_M
    {51, 0x33, plain},  // KEY_COMMA
    {52, 0x34, plain},  // KEY_DOT
    {53, 0x35, plain},  // KEY_SLASH
    {54, 0x36, plain},  // KEY_RIGHTSHIFT
    {55, 0x37, plain},  // KEY_KPASTERISK
    {56, 0x38, plain},  // KEY_LEFTALT
    {57, 0x39, plain},  // KEY_SPACE
    {58, 0x3A, plain},  // KEY_CAPSLOCK
    {59, 0x3B, plain},  // KEY_F1
    {60, 0x3C, plain},  // KEY_F2
    {61, 0x3D, plain},  // KEY_F3
    {62, 0x3E, plain},  // KEY_F4
    {63, 0x3F, plain},  // KEY_F5
    {64, 0x40, plain},  // KEY_F6
    {65, 0x41, plain},  // KEY_F7
    {66, 0x42, plain},  // KEY_F8
    {67, 0x43, plain},  // KEY_F9
    {68, 0x44, plain},  // KEY_F10
    {69, 0x45, e0},     // KEY_NUMLOCK: extended, as Windows reports it, so that it differs from Pause
    {70, 0x46, plain},  // KEY_SCROLLLOCK
    {71, 0x47, plain},  // KEY_KP7
    {72, 0x48, plain},  // KEY_KP8
    {73, 0x49, plain},  // KEY_KP9
    {74, 0x4A, plain},  // KEY_KPMINUS
    {75, 0x4B, plain},  // KEY_KP4
    {76, 0x4C, plain},  // KEY_KP5
    {77, 0x4D, plain},  // KEY_KP6
    {78, 0x4E, plain},  // KEY_KPPLUS
    {79, 0x4F, plain},  // KEY_KP1
    {80, 0x50, plain},  // KEY_KP2
    {81, 0x51, plain},  // KEY_KP3
    {82, 0x52, plain},  // KEY_KP0
    {83, 0x53, plain},  // KEY_KPDOT
    {86, 0x56, plain},  // KEY_102ND: the extra key beside left Shift on ISO keyboards
    {87, 0x57, plain},  // KEY_F11
    {88, 0x58, plain},  // KEY_F12
    {96, 0x1C, e0},     // KEY_KPENTER
    {97, 0x1D, e0},     // KEY_RIGHTCTRL
    {98, 0x35, e0},     // KEY_KPSLASH
    {99, 0x37, e0},     // KEY_SYSRQ (Print Screen)
    {100, 0x38, e0},    // KEY_RIGHTALT
    {102, 0x47, e0},    // KEY_HOME
    {103, 0x48, e0},    // KEY_UP
    {104, 0x49, e0},    // KEY_PAGEUP
    {105, 0x4B, e0},    // KEY_LEFT
    {106, 0x4D, e0},    // KEY_RIGHT
    {107, 0x4F, e0},    // KEY_END
    {108, 0x50, e0},    // KEY_DOWN
    {109, 0x51, e0},    // KEY_PAGEDOWN
    {110, 0x52, e0},    // KEY_INSERT
    {111, 0x53, e0},    // KEY_DELETE
    {119, 0x45, plain}, // KEY_PAUSE: its E1 sequence reduced to the code Windows reports
    {125, 0x5B, e0},    // KEY_LEFTMETA
    {126, 0x5C, e0},    // KEY_RIGHTMETA
    {127, 0x5D, e0},    // KEY_COMPOSE (the menu key)
};
// clang-format on

constexpr int evdevCodeCount = 128; // the table's codes are all below 128

// Codes in rising order and in range, so that no key is listed twice.
constexpr bool inRisingOrder() {
    int previous = 0;
    for (const Translation& t : translations) {
        if (t.evdevCode <= previous || t.evdevCode >= evdevCodeCount) return false;
        previous = t.evdevCode;
    }
    return true;
}
static_assert(inRisingOrder());

constexpr std::array<ScanCode, evdevCodeCount> buildLookup() {
    std::array<ScanCode, evdevCodeCount> lookup{};
    for (const Translation& t : translations)
        lookup[t.evdevCode] = ScanCode{t.scanCode, t.extended};
    return lookup;
}

constexpr std::array<ScanCode, evdevCodeCount> lookup = buildLookup();

} // namespace

ScanCode scanCodeFromEvdev(int evdevCode) {
    if (evdevCode < 0 || evdevCode >= evdevCodeCount) return ScanCode{0, false};
    return lookup[evdevCode];
}

WindowKey windowKeyOf(ScanCode scan) {
    if (scan.extended) {
        switch (scan.code) {
        case 0x49: return WindowKey::fullScreenOn;
        case 0x51: return WindowKey::fullScreenOff;
        default: return WindowKey::none;
        }
    }
    switch (scan.code) {
    case 0x45: return WindowKey::pause; // Num Lock has the same code, extended
    case 0x01: return WindowKey::programReset;
    case 0x3E: return WindowKey::fastForwardSwitch;
    case 0x3F: return WindowKey::fastForward;
    case 0x40: return WindowKey::rewind;
    case 0x41: return WindowKey::typingWay;
    case 0x42: return WindowKey::quickRestore;
    case 0x43: return WindowKey::debugger;
    case 0x44: return WindowKey::menu;
    case 0x57: return WindowKey::quickSnapshot;
    case 0x58: return WindowKey::quickScreenshot;
    case 0x46: return WindowKey::hardReset; // Scroll Lock
    default: return WindowKey::none;
    }
}
