// The cassette deck: a .k7 image is the plain sequence of bytes that the ROM's byte-output
// routine received, no header, no timing. The ROM's byte routines are trapped: at $FD03
// (output) the byte in A is appended at the tape position and the routine returns at
// once through its RTS at $FD28; at $FF14 (input) the next byte goes to A and the routine
// returns through its RTS at $FF21. The image lives in memory; reading it from its file and
// writing it back is the emulator layer's (emulator/tape_files.h).
//
// The machine's tape blocks, as the ROM writes them: a leader of $55 bytes, then $55 $3C,
// the block type ($00 name, $01 data, $FF end of file), the data length, the data, a
// checksum and a closing $55. The deck follows them in what it records, so that a finished
// recording can be written back at once.
#pragma once
#include <cstdint>
#include <vector>

struct TapeDeck {
    bool tapeDeviceSelected;             // the cassette unit is present
    bool tapeLoaded;                     // an image is in memory
    std::vector<std::uint8_t> tapeImage; // the image; its size is tapeCapacity
    std::int32_t tapeLength;             // valid bytes of the image
    std::int32_t tapeCapacity;           // bytes held for it
    std::int32_t tapePosition;           // next byte; tapeLength + 1 after a read past the end
    bool tapeModified;                   // the image differs from its file
    bool tapeWriteProtected;             // writes are refused (a setting, saved with them)
    // What has been recorded since the image last reached its file.
    bool recordingUnwritten;          // bytes recorded and not yet written back
    std::uint64_t lastRecordedAt;     // sliceClock.cyclesExecuted at the last byte recorded
    std::uint64_t endBlockRecordedAt; // at the end of an end-of-file block; 0: none
    int blockWatch;                   // where the bytes recorded stand in a block
    int blockBytesLeft;               // data and checksum bytes of an end block still to come
    std::uint8_t lastRecordedByte;
    bool tapeStopped; // the deck's stop key is down: the traps stand aside, so the ROM's reads
                      // find no signal and nothing is recorded until play (off at start)
};
extern TapeDeck tapeDeck;

// Largest tape image held in memory (16 MiB; a real cassette holds well under 1 MiB).
constexpr std::int32_t maxTapeSize = 16 * 1024 * 1024;

// The deck emptied and the device present, as at start-up.
void initTapeDeck();
struct StateStream;
// Saves or restores the tape's position (the image is the medium's, not a state's);
// restored, within the image mounted now.
void streamTapePositionState(StateStream& stream);
// Drops the image: nothing loaded, nothing changed, the positions 0.
void clearTapeImage();
// Forgets what was recorded since the last write-back, as a new image starts.
void forgetRecording();
// Moves the tape to `position`, kept within 0..tapeLength; warns when the unit is absent.
void seekTape(std::int32_t position);
void tapeWriteTrap();
void tapeReadTrap();
