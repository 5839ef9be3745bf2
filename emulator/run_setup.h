// What a front end without the settings dialog (the command-line runner) sets up for a run:
// the processor's speed, the interrupt model, the typing rate and the printer file's line ends
// chosen for this run only, and a tape or disk file mounted as the File menu would, writable
// or protected. The records behind them (settings, the deck, the drives, the keyboard
// simulation, the printer) are written here, so that such a front end drives the machine
// through these functions alone.
#pragma once
#include <string>

// The processor's clock for this run, brought into 100..9999 kHz.
void setRunSpeed(int kHz);
// The exact 6803 interrupts (true) or the periodic interrupt model (false) for this run.
void setRunInterrupts(bool exact);
// How many characters a keyboard simulation tick may type: 1, or 256 (a whole line).
void setTypingRate(int charsPerTick);
// The printer file's lines end with LF (true) or with the machine's CR (false) for this run.
void setPrinterLineFeeds(bool lineFeeds);
// Mounts the tape file at `path` (absolute) as the media slot's tape, write-protected when
// `readOnly`; false when the deck refused it (unreadable, or larger than it takes).
bool mountRunTape(const std::string& path, bool readOnly);
// Why a disk could not be mounted.
enum class DiskMountProblem { none, unreadable, inOtherDrive };
// Puts the disk file at `path` (absolute) in `drive`, write-protected when `readOnly`.
DiskMountProblem mountRunDisk(int drive, const std::string& path, bool readOnly);
