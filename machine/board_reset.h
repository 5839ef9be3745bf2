// The board's two resets, as the machine's start and its reset button perform them:
// fitting the ROM images of a machine type (with the patches the traps rely on) and the
// program reset. The emulator layer's hard reset calls them in order with the key map,
// memory and media steps between.
#pragma once

// The ROM images that machine type `type` (0..7) maps, patched: the BASIC ROM's tape block
// search reads whole bytes through the trapped byte input ($FEC6 = $4D, $FEC7 = NOP, when
// that input is trapped, see findServedTraps in machine/slice.h); on the disk types the low ROM's start-up
// behaves as if two row-6 keys were held ($0AD0 BRN, $0AE5 BRA), and S = $BD1F because that ROM calls a
// subroutine before it sets S. The free firmware's monitor gets the legend byte of the type's
// machine (0 on the MC-10 types, 1 on the Alice types).
void fitRomImages(int type);
// The tape block search of type `type`'s BASIC ROM patched for the trapped byte input, or as
// its image has it when that input is not trapped.
void fitTapeSearchPatch(int type);
// Switches the tape and disk traps on or off as a whole (romTraps.fastTapeAndDisk), at once,
// the tape block search with them.
void setFastTapeAndDisk(bool on, int type);
// The socket of the BASIC ROM that type `type` maps.
int basicRomIdOf(int type);
// The program reset: timer, periodic interrupt, band accounting, keys and sound off,
// CC = $D0, PC from $FFFE. Memory and A, B, X, S are kept.
void programReset();
