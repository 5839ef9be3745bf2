// Address decoding of the eight machine types: RAM, ROM mirrors, ports, timer registers,
// the disk types' low ROM and switchable internal RAM, the video latch and sound bit.
#include "cpu/cpu6803.h"
#include "cpu/interrupts.h"
#include "devices/keyboard.h"
#include "emulator/rom_files.h"
#include "tests/machine_fixture.h"
#include <gtest/gtest.h>

TEST(MemoryMap, KeyboardPortsFollowTheSelectedColumns) {
    resetMachine(2);
    EXPECT_EQ(readByte(0xBFFF), 0xFF);
    EXPECT_EQ(readByte(0x03), 0x5B);
    writeByte(0x02, 0xFE);
    keyboard.keyMatrix[3] &= ~0x01; // row 3, column 0 down
    EXPECT_EQ(readByte(0xBFFF), 0xF7);
    writeByte(0x02, 0xFD); // column 0 no longer selected
    EXPECT_EQ(readByte(0xBFFF), 0xFF);
    keyboard.keyMatrix[6] &= ~0x80; // Shift, column 7
    writeByte(0x02, 0x7F);
    EXPECT_EQ(readByte(0x03), 0x09);
    EXPECT_EQ(readByte(0xBFFF), 0xBF);
    writeByte(0x02, 0xFF);
    EXPECT_EQ(readByte(0xBFFF), 0xFF);
    EXPECT_EQ(readByte(0x03), 0x5B);
}

TEST(MemoryMap, UnbackedAreaAndRomMirrorOnA4kType) {
    resetMachine(0);
    EXPECT_EQ(readByte(0x5000), 0xFF);
    EXPECT_EQ(readByte(0xAFFF), 0xFF);
    EXPECT_EQ(readByte(0xB123), 0x23);
    EXPECT_EQ(readByte(0xB080), 0xBF);
    for (std::uint16_t a : {0xC000, 0xD234, 0xDFFF})
        EXPECT_EQ(readByte(a), readByte(a + 0x2000));
    keyboard.keyMatrix[8] = 0xFE;
    keyboard.keyMatrix[10] = 0xEF;
    EXPECT_EQ(readByte(0xBF30), 0x3E);
    EXPECT_EQ(readByte(0xB034), 0x2F);
    const std::uint8_t rom = readByte(0xE000);
    writeByte(0xE000, rom ^ 0xFF);
    writeByte(0x9000, 0x12);
    EXPECT_EQ(readByte(0xE000), rom);
    EXPECT_EQ(readByte(0x9000), 0xFF);
    EXPECT_EQ(memory.memoryImage[0x9000], 0x00); // start pattern kept
}

TEST(MemoryMap, VideoLatchDrivesTheSoundBit) {
    resetMachine(2);
    writeByte(0xBFFF, 0x80);
    EXPECT_EQ(memory.soundLevel, 0);
    EXPECT_EQ(videoLatch(), 0x80);
    writeByte(0xBFFF, 0x7F);
    EXPECT_EQ(memory.soundLevel, 1);
    EXPECT_EQ(videoLatch(), 0x7F);
    EXPECT_EQ(readByte(0xBFFF), 0xFF); // the keyboard, not the latch
}

TEST(MemoryMap, TimerRegisters) {
    resetMachine(2);
    timer.timerControl = 0xE0;
    EXPECT_EQ(readByte(0x08), 0xE0);
    EXPECT_EQ(readByte(0x08), 0x80);
    writeByte(0x08, 0xFF); // only the enable bits change
    EXPECT_EQ(timer.timerControl, 0x9F);
    timer.freeRunningCounter = 0x1234;
    writeByte(0x09, 0x00);
    EXPECT_EQ(readByte(0x09), 0xFF);
    EXPECT_EQ(readByte(0x0A), 0xF8);
    writeByte(0x0A, 0x55);
    EXPECT_EQ(timer.freeRunningCounter, 0xFFF8);
    writeByte(0x0B, 0x12);
    writeByte(0x0C, 0x34);
    EXPECT_EQ(timer.outputCompare, 0x1234);
    EXPECT_EQ(readWord(0x0B), 0x1234);
    writeByte(0x0D, 0x00);
    EXPECT_EQ(readByte(0x0D), 0xF1);
    EXPECT_EQ(readByte(0x0E), 0xDE);
    EXPECT_EQ(readByte(0x01), 0xFF);
}

TEST(MemoryMap, DiskTypeLowRomAndInternalRam) {
    useFirmwareImages();
    roms.image[diskLowRomId][0x0080] = 0xAA;
    roms.image[diskLowRomId][0x1000] = 0xBB;
    roms.image[diskLowRomId][0x0020] = 0xCC;
    roms.image[diskLowRomId][0x0004] = 0xDD;
    resetMachineKeepingRoms(7);
    writeByte(0x14, 0x00);
    EXPECT_EQ(readByte(0x0080), 0xAA);
    writeByte(0x0080, 0x11);
    EXPECT_EQ(memory.memoryImage[0x0080], 0x80); // dropped
    writeByte(0x14, 0x40);
    writeByte(0x0080, 0x11);
    EXPECT_EQ(readByte(0x0080), 0x11);
    EXPECT_EQ(readByte(0x1000), 0xBB);
    EXPECT_EQ(readByte(0x0020), 0xCC);
    EXPECT_EQ(readByte(0x0004), 0xDD);
    writeByte(0x0020, 0x77); // lands in memory, but the low ROM answers
    EXPECT_EQ(memory.memoryImage[0x0020], 0x77);
    EXPECT_EQ(readByte(0x0020), 0xCC);
    writeByte(0x1000, 0x99);
    EXPECT_EQ(readByte(0x1000), 0xBB);
    writeByte(0x2000, 0x42);
    EXPECT_EQ(readByte(0x2000), 0x42);
    EXPECT_EQ(readByte(0xBEFF), memory.memoryImage[0xBEFF]);
    EXPECT_EQ(readByte(0xBF23), 0x23);
    EXPECT_EQ(readByte(0xBF80), 0xBF);
    EXPECT_EQ(readByte(0xBFFF), 0xFF);
}

TEST(MemoryMap, StartPattern) {
    resetMachine(2);
    EXPECT_EQ(readByte(0x4000), 0x00);
    EXPECT_EQ(readByte(0x4200), 0x00);
    EXPECT_EQ(readByte(0x5000), 0x00);
    EXPECT_EQ(readByte(0x5001), 0x01);
    EXPECT_EQ(readByte(0x3000), 0xFF);
    EXPECT_EQ(readByte(0x3001), 0x01);
    EXPECT_EQ(readByte(0x14), 0xFF);
    EXPECT_EQ(readByte(0x11), 0x20);
    EXPECT_EQ(readByte(0x12), 0x00);
    EXPECT_EQ(videoLatch(), 0x00);
}
