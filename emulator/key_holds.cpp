// The minimum hold of keys typed by position.
#include "emulator/key_holds.h"
#include "cpu/slice_clock.h"
#include "devices/keyboard.h"
#include "emulator/character_typing.h"

KeyHolds keyHolds;

namespace {
bool heldLongEnough(std::size_t index) {
    return sliceClock.cyclesExecuted - keyHolds.pressedAt[index] >=
           static_cast<std::uint64_t>(minimumHoldCycles);
}
// The key word of a key map index, as keyEvent takes it.
int keyWordOfIndex(std::size_t index) {
    return static_cast<int>((index & 0x7F) | (index & 0x80 ? 0x100 : 0));
}
} // namespace

void pressKeyByPosition(int keyWord) {
    const auto index = static_cast<std::size_t>(pcKeyIndexOf(keyWord));
    if (keyHolds.releaseWaiting[index]) {
        keyHolds.releaseWaiting[index] = false;
        --keyHolds.waitingCount;
    }
    keyHolds.pressedAt[index] = sliceClock.cyclesExecuted;
    keyEvent(keyWord, KeyAction::press);
}

void releaseKeyByPosition(int keyWord) {
    const auto index = static_cast<std::size_t>(pcKeyIndexOf(keyWord));
    if (keyHolds.releaseWaiting[index]) return;
    if (heldLongEnough(index)) {
        keyEvent(keyWord, KeyAction::release);
        return;
    }
    keyHolds.releaseWaiting[index] = true;
    ++keyHolds.waitingCount;
}

void advanceKeyHolds() {
    if (keyHolds.waitingCount == 0) return;
    for (std::size_t index = 0; index < keyHolds.releaseWaiting.size(); ++index) {
        if (!keyHolds.releaseWaiting[index] || !heldLongEnough(index)) continue;
        keyHolds.releaseWaiting[index] = false;
        --keyHolds.waitingCount;
        keyEvent(keyWordOfIndex(index), KeyAction::release);
    }
}

void clearKeyHolds() {
    keyHolds.releaseWaiting.fill(false);
    keyHolds.waitingCount = 0;
}
