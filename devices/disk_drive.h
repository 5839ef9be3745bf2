// The two disk drives of the disk types (6 and 7). There is no floppy controller: the disk
// ROM's drive-command routine at $08E6 and its whole-disk copy at $0D0E are trapped, and the
// order is carried out on the images held here. Reading an image from its .fd file and
// writing it back is the emulator layer's (emulator/disk_files.h).
//
// A .fd image is a plain dump of 80 tracks x 2 sides x 9 sectors of 512 bytes, 737,280 bytes,
// track 0 side 0, track 0 side 1, track 1 side 0, ...; sector s (1..9) of a track side starts
// at (track x 18 + side x 9 + s - 1) x 512.
//
// The parameter block that the disk ROM fills before it calls $08E6:
//   $BDC0 command 0..5     $BDC1 drive (bit 0)     $BDC2 track (bits 0-6), bit 7 = side 1
//   $BDC3 sector 1..9      $BDC4-$BDC5 buffer address, high byte first
//   $BDC6 status written back: $00 done, $40 write-protected, $80 not ready or bad command
// Commands: 0 restore ($00C3 = 0, $00C4 = 1), 1 check protection, 2 read sector, 3 write
// sector, 4 nothing, 5 format the track side of $00C3 (track) and $00C4 (0: side 1, else
// side 0) with $E5. The copy takes the source drive at $00FD and the destination at $00FE.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t diskImageSize = 737280;
constexpr int sectorSize = 512;
constexpr int trackSideSize = 9 * sectorSize; // 4608
constexpr int trackSideCount = 160;

struct DiskDrive {
    std::array<std::uint8_t, diskImageSize> diskImage; // present with or without a disk
    bool diskInserted;                                 // a disk (an image read from its file) is in the drive
    bool diskModified;                                 // the image differs from its file
    int trackIndicator;      // last track, track side or copy step; its parity moves the mark
    bool diskWriteProtected; // writes, formats and copies to the drive are refused (a setting,
                             // saved with them)
};
extern std::array<DiskDrive, 2> diskDrives;

// The whole-disk copy: the images are copied by the trap at once, then its 160 steps are
// shown on the drives' activity marks, one every copyStepMilliseconds, while the machine
// stays paused; the emulator layer paces them (emulator/disk_files.h).
struct DiskCopy {
    bool showing;   // steps are left to show; the machine was paused for them
    int stepsShown; // 0..160
    int source, destination;
};
extern DiskCopy diskCopy;
constexpr int copyStepMilliseconds = 50;

// Error numbers that the copy leaves in B when it goes to the ROM's error exit $E238.
constexpr std::uint8_t diskErrorNoDisk = 34, diskErrorWriteProtected = 42;

// Both drives empty, protected, images zero; no copy in progress.
void initDiskDrives();
struct StateStream;
// Saves or restores both drives' track marks; the images are the media's, not a state's.
void streamDiskPositionState(StateStream& stream);
// The drive's image all zeros, unchanged, with no disk and the indicator 0.
void clearDiskImage(int drive);
// The image offset of the sector that $BDC2/$BDC3 name (below 0 for sector 0); moves the
// drive's activity mark when the track changes.
int sectorOffset(int drive);
// The drive-command routine at $08E6: the order of the parameter block, then PC = $0960
// with C = 0 on success and 1 on failure.
void diskCommandTrap();
// The whole-disk copy at $0D0E: PC = $0D20 after the copy, or PC = $E238 with B = 34 (a
// drive without a disk, or a drive number other than 0 and 1) or 42 (a protected destination).
void diskCopyTrap();
// Shows the next step of a copy: both drives' marks hop; after the last, the machine is
// resumed. False when no copy was showing.
bool diskCopyStep();
// Redraws the drive's part of the status bar, whose mark follows trackIndicator.
void showDriveActivity(int drive);
