// The cassette deck: a .k7 image is the plain sequence of bytes that the ROM's byte-output
// routine received, no header, no timing. The ROM's byte routines are trapped: at $FD03
// (output) the byte in A is appended at the tape position and the routine returns at
// once through its RTS at $FD28; at $FF14 (input) the next byte goes to A and the routine
// returns through its RTS at $FF21. The image lives in memory and is written back whole.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TapeDeck {
    bool tapeDeviceSelected;             // the cassette unit is present
    bool tapeLoaded;                     // an image is in memory
    std::vector<std::uint8_t> tapeImage; // the image; its size is tapeCapacity
    std::int32_t tapeLength;             // valid bytes of the image
    std::int32_t tapeCapacity;           // bytes held for it
    std::int32_t tapePosition;           // next byte; tapeLength + 1 after a read past the end
    bool tapeModified;                   // the image differs from its file
    bool writeBackNeedsConfirmation;     // the slot's path came from a snapshot and names a file
                                         // the user has not mounted: the first write asks;
                                         // kept through hard resets, saved write-protected
    // Automatic write-back of a recording: the cycle count (slice.cyclesExecuted) at which
    // the image is written to its file, 0 when none is due. Two seconds after the last byte
    // written, or just after the end-of-file block of the machine's tape format.
    std::uint64_t writeBackDueAt;
    int blockWatch;        // where the bytes recorded stand in a block (see tape_deck.cpp)
    int blockBytesLeft;    // data and checksum bytes of the end-of-file block still to come
    std::uint8_t lastRecordedByte;
};
extern TapeDeck tapeDeck;

// Largest tape image held in memory (16 MiB; a real cassette holds well under 1 MiB).
constexpr std::int32_t maxTapeSize = 16 * 1024 * 1024;

// What a write-back did.
enum class TapeFlush { nothingToWrite, written, declined, failed };

// choose = 1: the user picks a file; a new name creates an empty tape, mounted writable.
// Cancelling keeps the tape that was mounted. 0: the media slot's file is read again (hard
// reset). The tape is positioned at its start.
void mountTape(int choose);
void unloadTape();
// Writes the image back when it changed; the old file is replaced only by a complete copy.
// While writeBackNeedsConfirmation is set the user is asked first; a No (declined) writes
// nothing and keeps the image marked as changed, as does a failure, which is reported
// (warning 123) unless `reportFailure` is false.
TapeFlush flushTape(bool reportFailure = true);
// The tape's file, folder and name of the media slot.
std::string tapeFilePath();
// Called after each emulation tick: writes a finished recording back once it is due.
void writeBackFinishedRecording();
void seekTape(std::int32_t position);
void tapeWriteTrap();
void tapeReadTrap();
// The deck emptied and the device present, as at start-up.
void initTapeDeck();
