// The board's memory map: which RAM, ROM and device ports a machine type has, decoded for
// the addresses that the processor's bus (cpu/bus.h) does not read or write plainly.
#pragma once

// Sets ramTop, ramBase and diskType from the machine type and fills memoryImage with its
// start pattern. The ROM copies are put in place by the hard reset.
void initMemory(int machineType);
struct StateStream;
// Saves or restores memoryImage (the ports, their direction registers, the RAM control, the
// video latch and all RAM) and the sound level; the ROM images and the map come from the
// machine type, which a state does not change.
void streamMemoryState(StateStream& stream);
