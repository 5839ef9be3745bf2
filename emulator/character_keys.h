// Typing by character: which key of the emulated keyboard, with or without its Shift and
// Ctrl, gives a character on each machine. The tables follow the keycap legends (the MC10's
// QWERTY ones on even machine types, the Alice's AZERTY ones on odd types): a key's own sign
// unshifted, its second sign with Shift. Letters are typed as capitals, whatever case they
// come in. Two combinations come from the ROM rather than the legends: the rub-out, Ctrl
// with the key at the place of the MC10's A (the Alice's Q), and on the MC10 the up arrow
// '^', Ctrl with its W key.
#pragma once
#include <cstdint>
#include <string>

struct MachineKey {
    int code;     // EmuKeyCode of the key, notEmulated (255) when the machine has none
    bool shift;   // the machine's Shift is held with it
    bool control; // the machine's Ctrl is held with it
};

constexpr int controlKeyCode = 48; // Ctrl: row 6, column 0
constexpr int shiftKeyCode = 55;   // Shift: row 6, column 7

// The key that types `character` on `machineType`'s keyboard; code notEmulated when none.
MachineKey machineKeyOfCharacter(char32_t character, int machineType);
// The ROM's rub-out of the last character typed.
MachineKey rubOutKey(int machineType);
// The status bar's report of a character that the machine cannot type, in `language`.
std::string droppedCharacterText(char32_t character, int machineType, int language);
