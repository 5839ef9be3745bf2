// Address decoding of everything that is not plain RAM or the BASIC ROM: the processor's
// port, timer and control bytes, the disk types' low ROM and switchable internal RAM, the
// unbacked area above ramTop with its keyboard and joystick ports, and the video latch.
#include "machine/memory_map.h"
#include "cpu/bus.h"
#include "cpu/interrupts.h"
#include "cpu/state_stream.h"
#include "devices/keyboard.h"
#include "machine/machine_type.h"
#include "machine/slice.h"

Memory memory;

namespace {

// Bit i is 1 when no key of row i is down in a column selected (0 bit) on port 1.
std::uint8_t keyboardRows() {
    const std::uint8_t select = portOneData();
    std::uint8_t rows = 0;
    for (int row = 0; row < 8; ++row)
        if (static_cast<std::uint8_t>(select | keyboard.keyMatrix[row]) == 0xFF) rows |= 1 << row;
    return rows;
}

// $B000-$BFFF above ramTop: decoded on the low address byte only.
std::uint8_t readPort(std::uint16_t address) {
    const std::uint8_t low = address & 0xFF;
    if (low == 0xFF) return keyboardRows();
    if (low >= 0x80) return 0xBF;
    if (low == 0x30) return keyboard.keyMatrix[8] & 0x3F;
    if (low == 0x34) return keyboard.keyMatrix[10] & 0x3F;
    return low;
}

bool internalRamEnabled() {
    return (ramControl() & 0x64) != 0;
}

std::uint8_t readLowPage(std::uint16_t address) {
    const bool disk = memory.diskType;
    switch (address) {
    case 0x01: return 0xFF;
    case 0x03: // port 2: row 6 (Ctrl, Break, arrows, Shift) drops bits 1, 4 and 6 together
        return static_cast<std::uint8_t>(portOneData() | keyboard.keyMatrix[6]) == 0xFF ? 0x5B : 0x09;
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x0F: return disk ? memory.lowRom[address] : memory.memoryImage[address];
    case 0x08: {
        const std::uint8_t value = timer.timerControl;
        timer.timerControl &= static_cast<std::uint8_t>(~(timerBit::ocf | timerBit::tof));
        return value;
    }
    case 0x09: syncSliceClock(); return timer.freeRunningCounter >> 8;
    case 0x0A: syncSliceClock(); return timer.freeRunningCounter & 0xFF;
    case 0x0B: return timer.outputCompare >> 8;
    case 0x0C: return timer.outputCompare & 0xFF;
    default: break;
    }
    if (!disk || address < 0x20) return memory.memoryImage[address];
    if (address < 0x80) return memory.lowRom[address];
    return internalRamEnabled() ? memory.memoryImage[address] : memory.lowRom[address];
}

} // namespace

[[gnu::noinline]] std::uint8_t readByteDecoded(std::uint16_t address) {
    if (address < 0x100) return readLowPage(address);
    if (address < 0x2000 && memory.diskType) return memory.lowRom[address];
    if (address <= memory.ramTop) return memory.memoryImage[address];
    if (address < 0xB000) return 0xFF;
    if (address < 0xC000) return readPort(address);
    return memory.basicRom[address & 0x1FFF];
}

[[gnu::noinline]] void writeByteDecoded(std::uint16_t address, std::uint8_t value) {
    if (address < 0x100) {
        switch (address) {
        case 0x04:
        case 0x05:
        case 0x06:
        case 0x07:
            if (!memory.diskType) memory.memoryImage[address] = value;
            return;
        case 0x08:
            timer.timerControl = static_cast<std::uint8_t>((timer.timerControl & 0xE0) | (value & 0x1F));
            if (interruptControl.exactInterrupts)
                checkInterruptsAfterThisInstruction(); // an enable may let one in
            return;
        case 0x09:
            syncSliceClock();
            timer.freeRunningCounter = 0xFFF8;
            rescheduleSliceEvents();
            return;
        case 0x0B:
            syncSliceClock();
            timer.outputCompare = static_cast<std::uint16_t>(value << 8 | (timer.outputCompare & 0xFF));
            rescheduleSliceEvents();
            return;
        case 0x0C:
            syncSliceClock();
            timer.outputCompare = static_cast<std::uint16_t>((timer.outputCompare & 0xFF00) | value);
            rescheduleSliceEvents();
            return;
        case 0x0A:
        case 0x0D:
        case 0x0E:
        case 0x0F:
        case 0x11:
        case 0x13: return;
        case 0x14: memory.memoryImage[address] = value; return;
        default:
            if (!memory.diskType || internalRamEnabled()) memory.memoryImage[address] = value;
            return;
        }
    }
    if (address == videoLatchAddress) {
        noteVideoLatchWrite();
        memory.memoryImage[address] = value;
        memory.soundLevel = (value & 0x80) ? 0 : 1;
        return;
    }
    if (address < 0x2000 && memory.diskType) return;
    if (address <= memory.ramTop) memory.memoryImage[address] = value;
}

void streamMemoryState(StateStream& stream) {
    streamBytes(stream, memory.memoryImage.data(), memory.memoryImage.size());
    streamValue(stream, memory.soundLevel);
    if (restoring(stream)) memory.soundLevel = memory.soundLevel ? 1 : 0;
}

void initMemory(int machineType) {
    memory.ramTop = ramTopFor(machineType);
    memory.diskType = isDiskType(machineType);
    memory.ramBase = memory.diskType ? 0x2000 : 0x0100;
    // Below these, readLowPage and writeByteDecoded give some address a meaning of its own.
    memory.plainReadsFrom = memory.diskType ? memory.ramBase : 0x10;
    memory.plainWritesFrom = memory.diskType ? memory.ramBase : 0x14;
    for (int n = 0; n < memoryImageSize; ++n)
        memory.memoryImage[n] = static_cast<std::uint8_t>(n);
    for (int n = 0x4000; n < 0x4200; ++n)
        memory.memoryImage[n] = 0;
    memory.memoryImage[0x0D] = 0xF1;
    memory.memoryImage[0x0E] = 0xDE;
    for (int n = 0x10; n < 0x20; ++n)
        memory.memoryImage[n] = 0xFF;
    memory.memoryImage[0x11] = 0x20;
    memory.memoryImage[0x12] = 0x00;
    for (int n : {0x3000, 0x3080, 0x3100, 0x3180})
        memory.memoryImage[n] = 0xFF;
    memory.memoryImage[videoLatchAddress] = 0;
}
