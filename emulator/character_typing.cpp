// The queue of typed keys and its timing in emulated cycles.
#include "emulator/character_typing.h"

#include "devices/keyboard.h"
#include "emulator/settings.h"
#include "machine/slice.h"
#include <cstdint>

CharacterTyping characterTyping;

namespace {

constexpr int enterCode = 30, spaceCode = 31, breakCode = 50, firstArrowCode = 51, lastArrowCode = 54;
constexpr int stick0Row = 8, stick1Row = 10;

bool isJoystickCode(int code) {
    return code != notEmulated && ((code >> 3) == stick0Row || (code >> 3) == stick1Row);
}

// The keys that typing by character takes from the key map, as typing by position does.
bool isPlaceKeyCode(int code) {
    return code == enterCode || code == spaceCode || code == breakCode ||
           (code >= firstArrowCode && code <= lastArrowCode);
}

void setKeyBit(int code, bool down) {
    setMachineKey(code, down ? KeyAction::press : KeyAction::release);
}

// The key with exactly the Shift and Ctrl it needs.
void putKeyDown(const MachineKey& key) {
    setKeyBit(shiftKeyCode, key.shift);
    setKeyBit(controlKeyCode, key.control);
    setKeyBit(key.code, true);
}

void takeKeyUp(const MachineKey& key) {
    setKeyBit(key.code, false);
    setKeyBit(shiftKeyCode, false);
    setKeyBit(controlKeyCode, false);
}

void enqueue(const TypedKeyChange& change) {
    CharacterTyping& typing = characterTyping;
    if (typing.queueCount == typingQueueLength) return; // seconds of keys behind: dropped
    typing.queue[(typing.queueHead + typing.queueCount) % typingQueueLength] = change;
    ++typing.queueCount;
}

void dropOldest() {
    CharacterTyping& typing = characterTyping;
    typing.queueHead = (typing.queueHead + 1) % typingQueueLength;
    --typing.queueCount;
}

bool waitsFor(int pcKey) {
    const CharacterTyping& typing = characterTyping;
    if (typing.keyDown && typing.downPcKey == pcKey) return true;
    for (int n = 0; n < typing.queueCount; ++n) {
        const TypedKeyChange& change = typing.queue[(typing.queueHead + n) % typingQueueLength];
        if (change.press && change.pcKey == pcKey) return true;
    }
    return false;
}

void tap(const MachineKey& key) {
    enqueue({true, key, 0});
    enqueue({false, key, 0});
}

// Down until the PC key comes up; a key the platform gave no key word for is a tap.
void pressHeld(const MachineKey& key, int pcKey) {
    if (pcKey == 0)
        tap(key);
    else
        enqueue({true, key, pcKey});
}

// Cycles since a typed key last went down or up; none yet, or a count that went back (a new
// start of the machine), counts as long ago.
std::uint64_t cyclesSinceChange() {
    const std::uint64_t now = sliceClock.cyclesExecuted;
    return now >= characterTyping.changedAt ? now - characterTyping.changedAt : UINT64_MAX;
}

bool isControlCharacter(char32_t c) {
    return c < 0x20 || c == 0x7F;
}

} // namespace

std::u32string pressKeyByCharacter(const PcKeyPress& press) {
    const int machineType = settings.machineType;
    const int mapped = press.keyWord ? keyboard.keyMap[pcKeyIndexOf(press.keyWord)] : notEmulated;
    std::u32string dropped;
    if (isJoystickCode(mapped)) {
        keyEvent(press.keyWord, KeyAction::press); // the matrix's stick rows, which no keyboard scan reads
        return dropped;
    }
    if (press.backspace && !press.shift) {
        pressHeld(rubOutKey(machineType), press.keyWord);
    } else if (isPlaceKeyCode(mapped)) {
        pressHeld({mapped, false, false}, press.keyWord);
    } else if (press.control && press.keyCharacter) {
        MachineKey key = machineKeyOfCharacter(press.keyCharacter, machineType);
        if (key.code == notEmulated) {
            dropped += press.keyCharacter;
        } else {
            key.control = true;
            pressHeld(key, press.keyWord);
        }
    } else {
        const bool single = press.text.size() == 1 && press.keyWord != 0;
        for (const char32_t c : press.text) {
            if (isControlCharacter(c)) continue; // Tab, Escape...: no sign to type
            const MachineKey key = machineKeyOfCharacter(c, machineType);
            if (key.code == notEmulated)
                dropped += c;
            else if (single)
                pressHeld(key, press.keyWord);
            else
                tap(key);
        }
    }
    advanceCharacterTyping();
    return dropped;
}

void releaseKeyByCharacter(int keyWord) {
    if (keyWord == 0) return;
    if (isJoystickCode(keyboard.keyMap[pcKeyIndexOf(keyWord)])) {
        keyEvent(keyWord, KeyAction::release);
        return;
    }
    if (!waitsFor(keyWord)) return;
    enqueue({false, MachineKey{notEmulated, false, false}, keyWord});
    advanceCharacterTyping();
}

void advanceCharacterTyping() {
    CharacterTyping& typing = characterTyping;
    const std::uint64_t now = sliceClock.cyclesExecuted;
    while (typing.queueCount > 0) {
        const TypedKeyChange& next = typing.queue[typing.queueHead];
        if (typing.keyDown) {
            // A release of a key that another one has since replaced changes nothing.
            if (!next.press && next.pcKey != typing.downPcKey) {
                dropOldest();
                continue;
            }
            // The key's own release, or another key that takes its place: up it goes first.
            if (cyclesSinceChange() < static_cast<std::uint64_t>(minimumHoldCycles)) return;
            takeKeyUp(typing.downKey);
            typing.keyDown = false;
            typing.changedAt = now;
            if (!next.press) dropOldest();
            continue;
        }
        if (!next.press) { // its key never went down, or is up already
            dropOldest();
            continue;
        }
        if (cyclesSinceChange() < static_cast<std::uint64_t>(minimumReleaseCycles)) return;
        putKeyDown(next.key);
        typing.keyDown = true;
        typing.downKey = next.key;
        typing.downPcKey = next.pcKey;
        typing.changedAt = now;
        dropOldest();
    }
}

void clearCharacterTyping() {
    CharacterTyping& typing = characterTyping;
    if (typing.keyDown) {
        takeKeyUp(typing.downKey);
        typing.changedAt = sliceClock.cyclesExecuted; // its release is seen before the next key
    }
    typing.keyDown = false;
    typing.queueHead = typing.queueCount = 0;
}
