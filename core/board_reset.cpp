// Fitting the ROM images of a machine type, and the program reset.
#include "core/board_reset.h"
#include "core/cpu6803.h"
#include "core/interrupts.h"
#include "core/machine_type.h"
#include "core/memory.h"
#include "core/rom_images.h"
#include "core/slice.h"
#include "devices/keyboard.h"

int basicRomIdOf(int type) {
    if (isDiskType(type)) return diskBasicRomId;
    return isAliceType(type) ? aliceBasicRomId : mc10BasicRomId;
}

void fitRomImages(int type) {
    const bool disk = isDiskType(type);
    memory.basicRom = roms.image[basicRomIdOf(type)];
    if (disk) {
        memory.lowRom = roms.image[diskLowRomId];
        // Two branches of the disk ROM's start-up that test row-6 keys: BRN at $0AD0 and
        // BRA at $0AE5 make it go on as if the tested keys were held down.
        memory.lowRom[0x0AD0] = 0x21;
        memory.lowRom[0x0AE5] = 0x20;
        cpu.s = 0xBD1F; // the disk ROM's reset routine calls a subroutine before it sets S
    }
    // $FEC5 is a BSR in the search for a tape block; offset $4D sends it to the byte input
    // at $FF14 (trapped), and a NOP at $FEC7 replaces the shift of a single received bit.
    memory.basicRom[0xFEC6 - 0xE000] = 0x4D;
    memory.basicRom[0xFEC7 - 0xE000] = 0x01;
}

void programReset() {
    resetTimer();
    slice.bandCounter = 0;
    slice.bandCycles = 0;
    interruptControl.waitingForInterrupt = false; // the exact mode's WAI, if one waited
    memory.soundLevel = 0;
    keyboard.keyMatrix.fill(0xFF);
    cpu.cc = 0xD0;
    cpu.pc = readWord(0xFFFE);
}
