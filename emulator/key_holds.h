// Typing by position: a PC key goes down in the key matrix at once, and its release waits
// until the machine has run minimumHoldCycles with it down, so that a tap shorter than the
// ROM's keyboard scan (a quick finger, a remote desktop or a tool that sends the press and
// the release together) is still seen. The emulation tick carries out the waiting releases.
#pragma once
#include <array>
#include <cstdint>

// By the key map's index of the PC key (pcKeyIndexOf in devices/keyboard.h).
struct KeyHolds {
    std::array<std::uint64_t, 256> pressedAt; // sliceClock.cyclesExecuted when it last went down
    std::array<bool, 256> releaseWaiting;     // released on the PC, still down in the matrix
    int waitingCount;
};
extern KeyHolds keyHolds;

// The PC key `keyWord` pressed (a waiting release of it is forgotten: it stays down).
void pressKeyByPosition(int keyWord);
// Its release: at once when it has been down long enough, else when the tick finds it due.
void releaseKeyByPosition(int keyWord);
// Carries out the releases that are due at the machine's present cycle count.
void advanceKeyHolds();
// Forgets every waiting release (the matrix is being released as a whole).
void clearKeyHolds();
