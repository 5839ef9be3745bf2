// The minimum hold of keys typed by position.
#include "emulator/key_holds.h"
#include "cpu/slice_clock.h"
#include "devices/keyboard.h"
#include "emulator/character_typing.h"

KeyHolds keyHolds;

namespace {
bool heldLongEnough(int keyWord) {
    return sliceClock.cyclesExecuted - keyHolds.pressedAt[keyWord] >=
           static_cast<std::uint64_t>(minimumHoldCycles);
}
bool validKeyWord(int keyWord) {
    return keyWord >= 0 && keyWord < keyWordCount;
}
} // namespace

void pressKeyByPosition(int keyWord) {
    if (!validKeyWord(keyWord)) return;
    if (keyHolds.releaseWaiting[keyWord]) {
        keyHolds.releaseWaiting[keyWord] = false;
        --keyHolds.waitingCount;
    }
    keyHolds.pressedAt[keyWord] = sliceClock.cyclesExecuted;
    keyEvent(keyWord, KeyAction::press);
}

void releaseKeyByPosition(int keyWord) {
    if (!validKeyWord(keyWord)) return;
    if (keyHolds.releaseWaiting[keyWord]) return;
    if (heldLongEnough(keyWord)) {
        keyEvent(keyWord, KeyAction::release);
        return;
    }
    keyHolds.releaseWaiting[keyWord] = true;
    ++keyHolds.waitingCount;
}

void advanceKeyHolds() {
    if (keyHolds.waitingCount == 0) return;
    for (int keyWord = 0; keyWord < keyWordCount; ++keyWord) {
        if (!keyHolds.releaseWaiting[keyWord] || !heldLongEnough(keyWord)) continue;
        keyHolds.releaseWaiting[keyWord] = false;
        --keyHolds.waitingCount;
        keyEvent(keyWord, KeyAction::release);
    }
}

void clearKeyHolds() {
    keyHolds.releaseWaiting.fill(false);
    keyHolds.waitingCount = 0;
}
