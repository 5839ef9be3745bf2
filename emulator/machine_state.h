// The list of records whose state a snapshot carries beyond the .mrx fields: the 6803's
// timer and interrupt mode and the slice's counters, streamed in one fixed order. Each
// record's part is saved and restored by the record's own function, next to its reset.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct StateStream;

// The layout of what streamOnChipState writes; a change of it is a new version.
constexpr std::int32_t onChipStateVersion = 1;

// Saves or restores, in order: the timer (cpu/interrupts.h: counter, compare, control
// with its flags, the periodic accumulator), the interrupt mode with its waiting WAI and
// pending check, and the slice (machine/slice.h: bands, fields, the samples' carried cycles).
// The ports, their direction registers, the RAM control and the input capture bytes are
// in memoryImage, which the .mrx holds already.
void streamOnChipState(StateStream& stream);
// The bytes of the current on-chip state, and their number (the same for every state).
std::vector<std::uint8_t> saveOnChipState();
std::size_t onChipStateSize();
// The whole machine's state for the rewind ring and the input recordings: the registers
// (cpu/cpu6803.h), memoryImage and the sound level (cpu/bus.h), the on-chip state above,
// the keys held (devices/keyboard.h), the tape's position and the disks' track marks; not the
// media images, the ROMs or the machine type (a state is restored only into the same type).
void streamMachineState(StateStream& stream);
// The machine's state into `bytes` (emptied first; its room is kept, so a reused buffer
// allocates nothing), and the number of bytes every such state has.
void saveMachineState(std::vector<std::uint8_t>& bytes);
std::size_t machineStateSize();
// Restores a state of machineStateSize() bytes (false, nothing changed, for another size),
// then lets the settings follow the restored interrupt mode.
bool restoreMachineState(const std::uint8_t* bytes, std::size_t size);
// Restores a state of onChipStateSize() bytes (false, nothing changed, for another size),
// then lets the settings follow the restored interrupt mode.
bool restoreOnChipState(const std::uint8_t* bytes, std::size_t size);
