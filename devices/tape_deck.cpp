// The two byte traps and the tape's position.
//
// Beyond the plain rules: a write that would grow the image past maxTapeSize, or that
// cannot get the memory, records nothing more and warns as for a tape that cannot be used.
#include "devices/tape_deck.h"
#include "cpu/cpu6803.h"
#include "cpu/slice_clock.h"
#include "cpu/state_stream.h"
#include "devices/device_host.h"
#include <algorithm>
#include <new>

TapeDeck tapeDeck;

namespace {

// What the recorded bytes show of the block they belong to.
enum BlockWatch { inLeader, atType, atLength, inEndBlock, afterEndBlock };

// Follows the blocks in the bytes recorded, noting when an end-of-file block is complete.
void noteRecordedByte(std::uint8_t byte) {
    TapeDeck& deck = tapeDeck;
    deck.recordingUnwritten = true;
    deck.lastRecordedAt = sliceClock.cyclesExecuted;
    switch (deck.blockWatch) {
    case atType: deck.blockWatch = byte == 0xFF ? atLength : inLeader; break;
    case atLength:
        deck.blockBytesLeft = byte + 1; // the data, then the checksum
        deck.blockWatch = inEndBlock;
        break;
    case inEndBlock:
        if (--deck.blockBytesLeft == 0) {
            deck.blockWatch = afterEndBlock;
            deck.endBlockRecordedAt = deck.lastRecordedAt;
        }
        break;
    default:
        if (deck.lastRecordedByte == 0x55 && byte == 0x3C) deck.blockWatch = atType;
        break;
    }
    deck.lastRecordedByte = byte;
}

// Doubles the image's room, up to maxTapeSize; false when it cannot grow.
bool growImage() {
    const std::int64_t wanted = std::max<std::int64_t>(4096, std::int64_t{tapeDeck.tapeCapacity} * 2);
    if (tapeDeck.tapeCapacity >= maxTapeSize) return false;
    const std::int32_t capacity = static_cast<std::int32_t>(std::min<std::int64_t>(wanted, maxTapeSize));
    try {
        tapeDeck.tapeImage.resize(static_cast<std::size_t>(capacity), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    tapeDeck.tapeCapacity = capacity;
    return true;
}

} // namespace

void forgetRecording() {
    tapeDeck.recordingUnwritten = false;
    tapeDeck.lastRecordedAt = tapeDeck.endBlockRecordedAt = 0;
    tapeDeck.blockWatch = inLeader;
    tapeDeck.blockBytesLeft = 0;
    tapeDeck.lastRecordedByte = 0;
}

void clearTapeImage() {
    tapeDeck.tapeImage = std::vector<std::uint8_t>();
    tapeDeck.tapeLoaded = false;
    tapeDeck.tapeModified = false;
    tapeDeck.tapeLength = tapeDeck.tapeCapacity = tapeDeck.tapePosition = 0;
    forgetRecording();
}

void initTapeDeck() {
    clearTapeImage();
    tapeDeck.tapeDeviceSelected = true;
    tapeDeck.tapeStopped = false;
}

void streamTapePositionState(StateStream& stream) {
    streamValue(stream, tapeDeck.tapePosition);
    if (restoring(stream))
        tapeDeck.tapePosition = std::clamp(tapeDeck.tapePosition, std::int32_t{0}, tapeDeck.tapeLength + 1);
}

void seekTape(std::int32_t position) {
    if (!tapeDeck.tapeDeviceSelected) {
        postWarning(MachineWarning::tapeNotSelected);
        return;
    }
    tapeDeck.tapePosition = std::clamp(position, std::int32_t{0}, tapeDeck.tapeLength);
    tapeDeck.blockWatch = inLeader; // what is recorded next starts a block of its own
    tapeDeck.lastRecordedByte = 0;
    updateStatusBar();
}

// $FD03: the ROM's byte output. With a writable tape the byte in A is recorded and the
// routine returns at once through its RTS at $FD28; otherwise the ROM's own code runs.
void tapeWriteTrap() {
    if (tapeDeck.tapeStopped) return;
    if (!tapeDeck.tapeDeviceSelected || !tapeDeck.tapeLoaded) return;
    if (tapeDeck.tapeWriteProtected) {
        postWarning(MachineWarning::tapeWriteProtected);
        return;
    }
    if (tapeDeck.tapePosition >= tapeDeck.tapeCapacity && !growImage()) {
        postWarning(MachineWarning::tapeOpenError); // the tape is full: nothing more is recorded
        return;
    }
    tapeDeck.tapeImage[static_cast<std::size_t>(tapeDeck.tapePosition)] = cpu.a;
    ++tapeDeck.tapePosition;
    cpu.pc = 0xFD28;
    if (tapeDeck.tapePosition > tapeDeck.tapeLength) tapeDeck.tapeLength = tapeDeck.tapePosition;
    tapeDeck.tapeModified = true;
    noteRecordedByte(cpu.a);
    if (tapeDeck.tapePosition % 512 == 0) updateStatusBar();
}

// $FF14: the ROM's byte input. With a tape the next byte goes to A and the routine returns
// through its RTS at $FF21; at the end of the tape the first read warns once, and from then
// on the ROM's own code runs until the tape is moved.
void tapeReadTrap() {
    if (tapeDeck.tapeStopped) return;
    if (!tapeDeck.tapeDeviceSelected || !tapeDeck.tapeLoaded) return;
    if (tapeDeck.tapePosition == tapeDeck.tapeLength) {
        tapeDeck.tapePosition = tapeDeck.tapeLength + 1;
        postWarning(MachineWarning::endOfTape);
    }
    if (tapeDeck.tapePosition > tapeDeck.tapeLength) return;
    cpu.a = tapeDeck.tapeImage[static_cast<std::size_t>(tapeDeck.tapePosition)];
    ++tapeDeck.tapePosition;
    cpu.pc = 0xFF21;
    if (tapeDeck.tapePosition % 512 == 0) updateStatusBar();
}
