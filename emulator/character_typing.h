// Typing by character: each character that a PC key gives (in the PC's own layout) is typed
// on the emulated keyboard with the key, Shift and Ctrl that give it there
// (emulator/character_keys.h); the PC's own Shift and Ctrl never reach the matrix by
// themselves. The PC keys that the key map gives to Enter, the space bar, Break and the arrows
// keep those keys, Backspace rubs out (with Shift it is a key of the map again, Break by
// default), and the joystick keys act at once as when typing by position.
//
// One typed key is down at a time. A key held on the PC stays down in the matrix until it is
// released; a key goes down for at least minimumHoldCycles emulated cycles and, once up, no
// typed key goes down for minimumReleaseCycles, so that a quick tap, and the same key typed
// twice, are both seen. Key changes that must wait are queued and carried out in order by the
// emulation ticks.
#pragma once
#include "emulator/character_keys.h"
#include <array>
#include <cstdint>
#include <string>

// The MC10 ROM at its prompt reads the keyboard at least every 6,800 cycles and takes a key
// held for about 8,000 (it reads it twice, some time apart); three scans' time each way.
constexpr int minimumHoldCycles = 20000;
constexpr int minimumReleaseCycles = 20000;
constexpr int typingQueueLength = 128;

struct TypedKeyChange {
    bool press;     // false: release
    MachineKey key; // for a press
    int pcKey;      // the key word of the PC key that made it; 0 for a tap's two halves
};

struct CharacterTyping {
    std::array<TypedKeyChange, typingQueueLength> queue; // waiting changes, oldest first
    int queueHead, queueCount;
    bool keyDown;       // a typed key is down in the matrix
    MachineKey downKey; // that key
    int downPcKey;      // and the PC key that holds it (0: a tap)
    // sliceClock.cyclesExecuted when a typed key last went down or up; UINT64_MAX before the first
    std::uint64_t changedAt = UINT64_MAX;
};
extern CharacterTyping characterTyping;

// A PC key pressed while typing by character.
struct PcKeyPress {
    int keyWord;           // as keyEvent takes it: scan code, 0x100 extended; 0 when unknown
    std::u32string text;   // the characters that the PC's layout gives the key
    char32_t keyCharacter; // the character on the key in the PC's layout (for Ctrl chords), 0 for none
    bool shift, control;   // the PC's modifiers held
    bool backspace;        // the PC's Backspace
};

// Takes a PC key press; returns the characters that the machine cannot type (dropped).
std::u32string pressKeyByCharacter(const PcKeyPress& press);
// Takes the PC key's release.
void releaseKeyByCharacter(int keyWord);
// Carries out the queued changes that are due at the machine's present cycle count.
void advanceCharacterTyping();
// Releases the typed key and forgets every waiting change (program reset, focus lost).
void clearCharacterTyping();
