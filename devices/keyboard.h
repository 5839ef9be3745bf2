// The keyboard matrix that the ROM reads through the ports, and the map from PC keys
// (scan code set 1, extended flag) to emulated keys.
//
//   keyMatrix: rows 0-7 the keyboard (bit = column, 0 = pressed), row 8 stick 0 and row 10
//   stick 1 (bit 0 up, 1 down, 2 left, 3 right, 4 fire), row 15 bit 7 the unmapped keys.
//   EmuKeyCode = row * 8 + column, 255 = not emulated. PcKeyIndex = scan code & $7F, + $80
//   for an extended key; right Shift ($36) always acts as left Shift ($2A).
//   The key map file is the emulator layer's (emulator/key_map_file.h).
#pragma once
#include <array>
#include <cstdint>

constexpr int notEmulated = 255;

struct Keyboard {
    std::array<std::uint8_t, 16> keyMatrix; // $FF = no key down in the row
    std::array<std::uint8_t, 256> keyMap;   // EmuKeyCode for each PcKeyIndex
};
extern Keyboard keyboard;

struct StateStream;
// Saves or restores the key matrix (the keys held); the key map is the user's, not a state.
void streamKeyMatrixState(StateStream& stream);

extern const std::array<std::uint8_t, 256> defaultKeyMap;

// The key map index of a key word (bits 0-7 scan code, bit 8 extended), right Shift as left.
int pcKeyIndexOf(int keyWord);
// A key going down or coming up.
enum class KeyAction { press, release };
// Presses or releases the machine key of matrix code `code` (row in bits 3-6, column in
// bits 0-2), whatever key of the PC drives it.
void setMachineKey(int code, KeyAction action);
// One key message: keyWord bits 0-7 scan code, bit 8 extended. Returns the matrix row changed.
int keyEvent(int keyWord, KeyAction action);
