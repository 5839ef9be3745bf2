// Machine snapshots: the whole emulated machine in one .mrx file, saved and restored through
// the File menu and the quick keys F11 (save the next free quodlinNN.mrx) and F8 (restore it).
// All 4-byte fields are signed 32-bit little-endian; there is no magic number, no checksum.
//
//   offset   size    field
//   0        4       version stamp 20121108 (ignored when read)
//   4        4       language 0/1
//   8        4       machineType 0..7
//   12       4       tapeDeviceSelected
//   16       4       zoomWidthPercent          20  4  zoomHeightPercent
//   24       4       ramTop (ignored when read: the machine type gives it)
//   28       49152   memoryImage $0000-$BFFF (video latch at $BFFF included)
//   49180    6 x 4   CC, PC, A, B, X, S
//   49204    192     16 palette entries 0x00RRGGBB, then 128 zero bytes
//   49396    4       fullScreen (not restored)  49400  4  border colour (not restored)
//   49404    5 x 4   tapeWriteProtected, tapePosition, tapeLength, tapeLoaded, tapeModified
//   49424    737280  disk 0 image, then 4 write-protected, 4 changed   (to 786712)
//   786712   737280  disk 1 image, then 4 write-protected, 4 changed   (to 1524000)
//   1524000  7 x 260 zero-terminated texts: tape folder, tape file, disk 0 folder, disk 0 file,
//                    disk 1 folder, disk 1 file, keyboard simulation file
//   1525820  tapeLength  the tape image
//
// Then tagged sections, each: 4 bytes tag, 4 bytes length n (of what follows it), then n
// bytes: 4 bytes version, the section's contents. A reader skips a tag or version it does not
// know, so the fixed fields stay readable as they always were; a section that runs past the
// end of the file, or a few bytes that cannot be one, refuse the file.
//
//   "CHIP"  version 1: the 6803's timer and interrupt mode and the slice's counters, in the
//           order and sizes of emulator/machine_state.h (little-endian, bool one byte).
//           Without it (an older file) the restore starts them from the reset values.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/disk_drive.h"
#include "devices/tape_deck.h"

constexpr std::int32_t snapshotVersionStamp = 20121108;
constexpr std::size_t snapshotFixedSize = 1525820; // everything before the tape image
constexpr std::size_t snapshotTextSize = 260;
constexpr std::size_t snapshotSectionHeaderSize = 12; // tag, length, version
// Room for the sections after the tape: far more than this version writes.
constexpr std::size_t snapshotSectionsMaxSize = 4096;
// The largest file read: the fixed fields, the largest tape and the sections' room.
constexpr std::size_t snapshotMaxSize = snapshotFixedSize + maxTapeSize + snapshotSectionsMaxSize;

// cancelled: the mounted tape or a drive holds changes that could not be written back, and
// the user chose to keep them rather than restore.
enum class SnapshotResult { restored, cannotOpen, refused, cancelled };

// The bytes this version writes after the tape image (its sections).
std::size_t snapshotSectionsSize();
// Writes the machine to `path` through a temporary file; false, leaving any older file of
// that name as it was, when it cannot be created or written completely.
bool saveSnapshot(const std::string& path);
// Checks the whole file first: a file that cannot be read, or that is refused (wrong size
// for its tape length, a language or machine type out of range, a text without its zero, a
// broken section or a "CHIP" section of version 1 with the wrong length), changes nothing. A
// mounted tape with changes is written back first, then changed disks (on every type); when
// that fails the user decides whether they are dropped (a disk may also be saved elsewhere)
// or the restore cancelled. Otherwise hard-resets to the stored configuration and lays the
// stored state over it. A restored path that names a file other than the one mounted is
// unconfirmed (emulator/media_slots.h).
SnapshotResult restoreSnapshot(const std::string& path);
// The same two for a snapshot held in memory (the input recordings' start): the file's bytes
// built (false when there is no room for them), and restored from bytes with the same checks.
bool buildSnapshot(std::vector<std::uint8_t>& file);
SnapshotResult restoreSnapshotBytes(const std::vector<std::uint8_t>& bytes);

// F11: pauses, saves to the next free quick name and says so (silent in full screen, where a
// failure waits until it ends); remembered for F8 in quickSaves.lastSnapshotPath.
void quickSnapshot();
// F8: restores the snapshot that F11 saved last; nothing when there is none.
void quickRestore();
// File > Save snapshot: saves to a file the user chooses.
void saveSnapshotAs();
// File > Restore snapshot: restores a file the user chooses.
void restoreSnapshotFrom();
