// The emulated 64 KiB address space: RAM, the mapped ROM images, the processor's port and
// timer registers, the keyboard and joystick ports and the video/sound latch.
//
//   $0000-$00FF  port, timer and control bytes, internal RAM ($80-$FF)
//   $0100-$1FFF  RAM on types 0-5; the low disk ROM on types 6 and 7
//   $2000-ramTop RAM ($4000-$41FF the text screen)
//   ramTop+1-$AFFF reads $FF;  $B000-$BFFF above ramTop: keyboard $xxFF, sticks $xx30/$xx34
//   $BFFF writes: videoLatch (bit 7 low = sound on);  $C000-$FFFF the BASIC ROM, 8 KiB mirrored
#pragma once
#include <array>
#include <cstdint>

constexpr int memoryImageSize = 0xC000;
constexpr int romImageSize = 0x2000;

struct Memory {
    std::array<std::uint8_t, memoryImageSize> memoryImage; // one byte per address $0000-$BFFF
    std::array<std::uint8_t, romImageSize> basicRom;       // the image mapped at $E000 (and $C000), patched
    std::array<std::uint8_t, romImageSize> lowRom;         // the disk types' image at $0000-$1FFF, patched
    std::uint16_t ramTop;                                  // highest RAM address of the type
    std::uint16_t ramBase;   // lowest address that is plain RAM: $0100, or $2000 on the disk types
    bool diskType;           // types 6 and 7 decode the low ROM and ramControl
    std::uint8_t soundLevel; // 0 or 1, from bit 7 of the last byte written to $BFFF (inverted)
    // From these addresses up to ramTop a read or a write is plain memoryImage: on types 0-5
    // from $10 for reads and $14 for writes (only the port and timer bytes below have a
    // meaning of their own), on the disk types from ramBase (the low ROM and the switchable
    // internal RAM lie below). Before initMemory the plain range is empty.
    std::uint16_t plainReadsFrom = 0x2000;
    std::uint16_t plainWritesFrom = 0x2000;
};
extern Memory memory;

constexpr std::uint16_t videoLatchAddress = 0xBFFF;
inline std::uint8_t videoLatch() {
    return memory.memoryImage[videoLatchAddress];
}
inline std::uint8_t portOneData() {
    return memory.memoryImage[0x02];
}
inline std::uint8_t ramControl() {
    return memory.memoryImage[0x14];
}

// Sets ramTop, ramBase and diskType from the machine type and fills memoryImage with its
// start pattern. The ROM copies are put in place by the hard reset.
void initMemory(int machineType);
struct StateStream;
// Saves or restores memoryImage (the ports, their direction registers, the RAM control, the
// video latch and all RAM) and the sound level; the ROM images and the map come from the
// machine type, which a state does not change.
void streamMemoryState(StateStream& stream);

std::uint8_t readByteDecoded(std::uint16_t address);
void writeByteDecoded(std::uint16_t address, std::uint8_t value);

// Reads one byte of the address space; the only side effect is at $08 (timer flags).
inline std::uint8_t readByte(std::uint16_t address) {
    if (address >= 0xC000) return memory.basicRom[address & 0x1FFF];
    if (address <= memory.ramTop && address >= memory.plainReadsFrom) return memory.memoryImage[address];
    return readByteDecoded(address);
}

// Writes one byte; writes to ROM and to unbacked addresses are dropped.
inline void writeByte(std::uint16_t address, std::uint8_t value) {
    if (address <= memory.ramTop && address >= memory.plainWritesFrom) {
        memory.memoryImage[address] = value;
        return;
    }
    writeByteDecoded(address, value);
}

// The 256 bytes of the page whose addresses start at `page` << 8 when every read of it is
// plain (RAM or the BASIC ROM, no side effect), else nullptr.
inline const std::uint8_t* plainReadPage(int page) {
    const unsigned first = static_cast<unsigned>(page) << 8;
    if (first >= 0xC000) return &memory.basicRom[first & 0x1FFF];
    if (first >= memory.plainReadsFrom && first + 0xFF <= memory.ramTop) return &memory.memoryImage[first];
    return nullptr;
}

// The same for an address of page 0 ($00-$FF), the direct addressing mode's, which never
// lies above ramTop: its plain part (the internal RAM at $80-$FF above all) needs one test.
inline std::uint8_t readLowPageByte(std::uint8_t address) {
    if (address >= memory.plainReadsFrom) return memory.memoryImage[address];
    return readByteDecoded(address);
}
inline void writeLowPageByte(std::uint8_t address, std::uint8_t value) {
    if (address >= memory.plainWritesFrom) {
        memory.memoryImage[address] = value;
        return;
    }
    writeByteDecoded(address, value);
}
