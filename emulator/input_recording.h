// Input recordings: a snapshot of the starting state, then every change of the key matrix
// (keys, joysticks, characters typed by character: all that the program can read of the
// user) with the emulated cycle at which the machine saw it. Played back from the same state
// at the same cycles, the machine ends byte for byte where the recording ended, at any speed.
// The changes are looked at between the tick's input steps and its sound buffer, which is
// where every input has reached the matrix and the machine has not yet run on.
// Not recorded: the keyboard simulation (File > Simulate keyboard, Edit > Paste, the
// runner's --type), which feeds the ROM's routine instead of the matrix.
//
// The file (all integers little-endian):
//   offset  size  field
//   0       8     magic "QDLNINP\x1A"
//   8       4     version 1
//   12      4     cpuSpeedKHz of the recording (100..9999): the playback runs at it
//   16      4     n: the snapshot's length (at most snapshotMaxSize)
//   20      n     the .mrx snapshot of the starting state (emulator/snapshot.h)
//   20+n    16    the key matrix at the start (rows 0-15, a 0 bit a key down)
//   36+n    8     the recording's length in cycles from the start
//   44+n    12 x  the events, in order: 8 bytes cycle from the start (never decreasing, at
//                 most the length), 1 byte row 0..15, 1 byte the row's new value, 2 zero bytes
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct InputEvent {
    std::uint64_t cycle; // from the start of the recording
    std::uint8_t row;    // 0..15
    std::uint8_t value;  // the row's new bits
};

enum class InputRecordingMode { off, recording, playing };

struct InputRecording {
    InputRecordingMode mode;
    std::string path;                       // the file being recorded
    std::vector<std::uint8_t> startState;   // recording: the starting snapshot's bytes
    std::array<std::uint8_t, 16> startKeys; // recording: the matrix at the start
    std::array<std::uint8_t, 16> lastKeys;  // the matrix as last seen or set
    std::uint64_t startCycle;               // sliceClock.cyclesExecuted at the start
    std::uint64_t length;                   // playing: the recording's length in cycles
    int speedKHz;                           // the recording's speed
    std::vector<InputEvent> events;
    std::size_t nextEvent; // playing: the first event not yet applied
    bool cut;              // recording: the machine was reset, set or debugged: nothing more is taken
    std::uint64_t cutAt;   // cycles from the start at that moment: the recording's length
};
extern InputRecording inputRecording;

constexpr std::size_t maxInputEvents = 4u << 20; // 48 MiB of events

enum class RecordingResult { done, cannotWrite, cannotOpen, refused };

// Takes the starting snapshot and starts recording; false when it cannot be built.
bool startInputRecording(const std::string& path);
// Ends the recording and writes its file through a temporary one (done, or cannotWrite with
// any older file of that name kept).
RecordingResult stopInputRecording();
// Reads and checks the whole file (magic, version, speed, sizes, the snapshot as a restore
// checks it, events in order and within the length); a file that fails changes nothing.
// Otherwise restores the starting state at the recording's speed and starts playing.
RecordingResult startInputPlayback(const std::string& path);
// Why the last startInputPlayback refused its file, in English for the runner.
const char* inputRecordingProblem();
// Ends a playback (at its end, or when the user takes over).
void stopInputPlayback();
// Something a recording cannot hold happened (a hard or program reset, a snapshot restore,
// new settings, the debugger): a recording ends there (its file is still written at
// stopInputRecording, and plays back to that moment), a playback stops.
void cutInputRecording();
// Called by the tick before the machine runs its buffer: records the matrix's changes, or
// applies the events that fall due.
void inputRecordingTick();
// Whether a playback runs, and whether it has reached the recording's length: the front end
// looks before each tick, and there the machine stands where the recording ended.
bool playingInput();
bool inputPlaybackEnded();
