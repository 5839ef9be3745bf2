// The tape of the media slot: reading its file into the deck, writing the image back, and
// the user's load and unload commands. A write-back that fails keeps the image marked as
// changed and is reported, and while it has not succeeded the image is neither dropped by an
// unload nor replaced by a new mount, so no recorded byte is lost. A recording reaches its
// file without waiting for an unload: once the machine has written the end-of-file block of
// its tape format, or two seconds after the last byte it wrote.
//
// A write-back goes through the slot's guards (emulator/media_slots.h): the user's consent for
// a path a snapshot brought, and a question when another program changed the file.
#pragma once
#include "emulator/media_slots.h"
#include <string>

// A .wav file mounts as the bytes it decodes to, write-protected (emulator/wav_tape_file.h).
// Which file a mount reads: one the user picks (a new name creates an empty tape, mounted
// writable; cancelling keeps the tape that was mounted), or the media slot's file read again
// (hard reset).
enum class TapeMount { chooseFile, slotFile };
// Mounts the tape, positioned at its start. A file that cannot be read whole, or is larger
// than maxTapeSize, is refused like an unreadable one (warning tapeOpenError).
void mountTape(TapeMount mount);
// As mountTape(TapeMount::chooseFile) with `path` chosen: a tape named on the command line.
void mountTapeFile(const std::string& path);
void unloadTape();
// Writes the image back when it changed; the old file is replaced only by a complete copy.
// While the slot is unconfirmed the user is asked first; a No (declined) writes nothing and
// keeps the image marked as changed, as does a failure, which is reported (tapeWriteError, the
// path and the reason) unless `reportFailure` is false.
WriteBack flushTape(bool reportFailure = true);
// Before the mounted tape gives way (unload, a new mount, a snapshot restore, a machine change;
// `atExit`: the end of the program): its changes are written back, and when that fails the
// user saves them under another name (the slot then names the copy; a copy that cannot be
// written either is asked about again), drops them, or keeps the tape as it is (cancel). True
// when the tape may give way: nothing left unwritten, saved elsewhere, or dropped. A No to
// writing a restored path back is asked about the same way, except at exit, where it quits
// without it.
bool tapeGivesWay(bool atExit);
// The tape's file, folder and name of the media slot.
std::string tapeFilePath();
// Called after each emulation tick: writes a finished recording back once it is due.
void writeBackFinishedRecording();
