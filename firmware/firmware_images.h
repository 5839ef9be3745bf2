// Quodlin's own free firmware, built into the program: the images that stand in for a
// missing ROM file (emulator/rom_files.cpp). The sources are the 6803 assembly files of this
// folder; the build assembles them with crasm and generates the arrays (README.md here).
//
//   firmwareHighImage  $E000-$FFFF: the monitor, for every machine type's BASIC ROM
//   firmwareLowImage   $0000-$1FFF: the disk entry points, for the disk types' low ROM
//
// Byte firmwareLegendOffset of the high image chooses the keyboard legends and the
// language at reset: 0 MC-10 legends and English texts (as built), 1 Alice legends and
// French texts.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

extern const std::array<std::uint8_t, 8192> firmwareHighImage;
extern const std::array<std::uint8_t, 8192> firmwareLowImage;

constexpr std::size_t firmwareLegendOffset = 0x0003; // $E003
