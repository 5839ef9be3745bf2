// The disks of the two drives' media slots: reading a .fd file into its drive, writing a
// changed image back through the safe replacement (emulator/safe_file.h), the user's load
// and unload commands, and the pace of the whole-disk copy's steps.
//
// A file shorter than 737,280 bytes is read padded with zeros (a new, empty file is an
// all-zero disk). A longer one is read for its first 737,280 bytes and mounted
// write-protected, with a warning, since writing it back would cut it; a new file is mounted
// writable. Either protection belongs to that disk: when it leaves the drive, the drive has the
// protection the user set again. A file already in the other drive (under any name) is refused.
//
// A write-back goes through the slot's guards (emulator/media_slots.h): the user's consent
// for a path a snapshot brought, and a question when another program changed the file. A
// write-back that fails keeps the image marked as changed and is reported; while it has not
// succeeded the image is not replaced by a re-read, and where no later write-back comes (an
// unload, a restore, the exit, a machine without drives) the user saves it elsewhere, drops it
// or keeps it.
#pragma once
#include "emulator/media_slots.h"
#include <string>

// Where mountDisk takes its image from.
enum class DiskMount { chooseFile, slotFile };
// chooseFile (File > Load disk): the disk in the drive is unloaded, then the user picks a
// file; a new name creates an empty file, mounted writable. Cancelling leaves the drive
// empty. slotFile (hard reset): the slot's file is read again; a missing one empties the
// slot without a warning.
void mountDisk(int drive, DiskMount mount);
// File > Unload disk: writes the image back when it changed and empties the slot; when it
// is not written, the user saves it elsewhere or drops it first, or cancels and keeps it.
void unloadDisk(int drive);
// Writes the image back when the drive holds a changed disk, through the slot's guards; a
// failure posts the warning diskWriteError unless `reportFailure` is false.
WriteBack writeBackDisk(int drive, bool reportFailure = true);
// writeBackDisk, true when nothing is left unwritten.
bool flushDisk(int drive, bool reportFailure = true);
// Where no later write-back comes: writes a changed image back, or lets the user save it
// elsewhere or drop it; false when the user cancelled (the image stays, changed).
bool releaseDisk(int drive);
// The drive's file, folder and name of its media slot.
std::string diskFilePath(int drive);
// Called after each emulation tick: shows the copy's next step once copyStepMilliseconds
// have passed since the last.
void paceDiskCopy();
// Shows every step left at once (the runner, which does not wait).
void finishDiskCopy();
