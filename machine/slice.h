// The emulation slice: runs whole instructions for a budget of cycles, with the ROM traps
// before each instruction and the timers and video bands after it. This is what the rest of
// the program drives the machine with; the board's resets are in machine/board_reset.h.
//
// Usage (the emulator layer's power-on and hard reset, emulator/power_on.h, do the first
// three steps for a user):
//
//   installFirmwareImages();         // or fill roms.image[] from ROM files
//   fitRomImages(type);              // the type's ROMs, patched for the traps
//   initMemory(type);
//   programReset();                  // PC from the reset vector
//   while (running) runSlice(40);    // about one audio sample at 890 kHz; every 83,200
//                                    // cycles presentFrame() shows frameBuffer (every
//                                    // 14,934 with setExactVideo(true))
//   screenLines();                   // video/screen_text.h: the text screen as ASCII
//
// The ROM traps, compared with PC before each instruction, and the entry points that a ROM
// (a real one or our free firmware) must keep for them:
//
//   $FF14  byte input: with a tape, A = the next byte and PC = $FF21, which must hold the
//          routine's return (RTS); else the ROM's own routine runs
//   $FD03  byte output: with a writable tape, A is recorded and PC = $FD28, a return (RTS)
//   $FF4E  synchronisation on the tape leader: skipped, PC = $FF6A, a return (RTS)
//   $F9D3  printer, character in B: with the printer file open, PC = $F9EE, the point after
//          the character's transmission
//   $F888  (not a trap) the keyboard-input routine just after it saved X and B: where the
//          keyboard simulation hands over a character and resumes at the exit sequence
//          TSTA, PULB, PULX, RTS ($F8CA on the MC10 ROM, $F8E6 on the others)
//   $FEC6/$FEC7  patched at every hard reset: the tape block search calls $FF14 for whole
//          bytes ($FEC5 BSR, offset $4D, then a NOP)
//   $08E6  disk types only: the drive order of the parameter block at $BDC0; returns through
//          the RTS at $0960 (devices/disk_drive.h)
//   $0D0E  disk types only: the whole-disk copy; goes on at $0D20, or at the error exit $E238
#pragma once
#include "cpu/executor.h"
#include "cpu/slice_clock.h"
#include <array>
#include <cstdint>

// The point inside the ROM's keyboard-input routine right after it saved X and B, where the
// keyboard simulation hands over its characters.
constexpr std::uint16_t keyboardRoutineAddress = 0xF888;
// How a slice ended: its budget spent, at once after an undefined opcode, or at the
// keyboard routine for the keyboard simulation (RomTraps::stopAtKeyboardRoutine).
enum class SliceResult { budgetSpent, illegalOpcode, keyboardRoutineReached };
constexpr int cyclesPerBand = 3200;
constexpr int bandsPerFrame = 26;

// The exact video timing, an option: the video generator's own field of 262 lines of 57
// cycles. The 192 picture lines are drawn as 16 bands of 12 lines; the frame is presented
// right after the last of them, and the other 70 lines (bottom border, vertical blanking,
// top border) run before the next field's first band.
constexpr int cyclesPerLine = 57;
constexpr int linesPerField = 262;
constexpr int cyclesPerField = cyclesPerLine * linesPerField; // 14,934
constexpr int pictureBands = 16;
constexpr int cyclesPerFieldBand = cyclesPerLine * 12;                                    // 684
constexpr int cyclesBetweenPictures = cyclesPerField - pictureBands * cyclesPerFieldBand; // 3,990
// With the exact timing the status bar is refreshed every 6th field, 10 times a second.
constexpr int fieldsPerStatusRefresh = 6;

// The 256-byte pages that hold a trap address, so that most instructions pass with one test.
inline constexpr std::array<bool, 256> romTrapPages = [] {
    std::array<bool, 256> pages{};
    for (int address : {0xFF14, 0xFD03, 0x08E6, 0x0D0E, 0xFF4E, 0xF9D3})
        pages[address >> 8] = true;
    return pages;
}();

// The slice's state, by concern. The processor's clock and the countdown to the slice's next
// stop are the instruction loop's too and live with it (cpu/slice_clock.h).
//
// The ROM traps: the pages whose instructions are compared with the trap addresses
// (romTrapPages, and the keyboard routine's page while it is watched), and the keyboard
// simulation's watch on the keyboard routine.
//
// A trap serves only the ROM it was written for: at each hard reset, servesRoms finds which
// of them the images in the sockets keep the entry points of (the return instruction the
// trap goes on at, see above), and the others let the ROM's own code run. The user may
// switch the tape and disk traps off as a whole (fastTapeAndDisk, a setting; the
// printer's and the keyboard simulation's stay).
struct ServedTraps {
    bool tapeInput, tapeOutput, leaderSync, printer, diskCommand, diskCopy;
};
struct RomTraps {
    std::array<bool, 256> trapPages = romTrapPages;
    bool watchingKeyboardRoutine; // the keyboard simulation waits for that routine
    bool keyboardRoutineReached;  // PC met keyboardRoutineAddress while watched
    bool stopAtKeyboardRoutine;   // a slice ends there, before the routine runs (the feeder)
    bool fastTapeAndDisk = true;  // the tape and disk traps may act (a user setting)
    ServedTraps served{};         // the traps that the ROMs in the sockets keep the entry points of
};
extern RomTraps romTraps;

// The pages the instruction loop may fetch from directly, in runs (see machine/slice.cpp and
// cpu/executor.h), with the memory map's plain range they were mapped for.
struct FetchMap {
    FetchPages pages{};
    bool mapped = false;
    std::uint16_t mappedRamTop, mappedPlainReadsFrom;
};
extern FetchMap fetchMap;

// The sound tick's pacing, carried from one sample to the next by runSamples. runSamples
// runs many samples in one stretch and gives each the sound level after the instruction
// that reached its end; the level changes only when the video latch is written, so such a
// write ends the stretch after its instruction.
struct SamplePacing {
    int sampleFraction;                 // the part of a cycle owed to the next sample, in 1/samplesPerSecond
    int sampleOvershoot;                // cycles by which the last sample's last instruction ran over
    bool watchingLatch;                 // runSamples is running a stretch
    bool latchWritten;                  // the latch was written in this stretch
    std::uint8_t levelBeforeLatchWrite; // soundLevel before that write
    int latchWriteToBudgetEnd;          // cycles from the writing instruction's start to the stretch's end
};
extern SamplePacing samplePacing;

// The video timing: the bands of the picture drawn as their cycles go by, and the frames
// presented.
struct VideoTiming {
    int bandCycles;                // cycles since the last band, 0..3200 plus one overshoot
    int bandCounter;               // next band to draw, 0..25 (0..16 with exactVideo:
                                   // 16 is the stretch between two pictures)
    bool exactVideo;               // the field timing above instead of 26 bands of 3200
    int fieldsSinceStatusRefresh;  // with exactVideo: fields presented since the last refresh
    std::uint64_t framesPresented; // every frame the slice presented since start-up
};
extern VideoTiming videoTiming;

// Puts the slice's records and the processor's clock as they are at start-up.
void resetSliceState();
// Finds the traps that the images in the sockets of machine type `type` (memory.basicRom,
// and memory.lowRom on the disk types) keep the entry points of, and which of them act
// (romTraps.served); called by the hard reset once the images are in place.
void findServedTraps(int type);

// The share of the next audio sample in a machine clocked at `cyclesPerSecond` with
// `samplesPerSecond` samples: the whole cycles per sample, one more whenever the carried
// fractions (`fractionSum`, in 1/samplesPerSecond, kept in 0..samplesPerSecond-1) add up to one.
inline int nextSampleShare(int& fractionSum, int cyclesPerSecond, int samplesPerSecond) {
    fractionSum += cyclesPerSecond % samplesPerSecond;
    if (fractionSum < samplesPerSecond) return cyclesPerSecond / samplesPerSecond;
    fractionSum -= samplesPerSecond;
    return cyclesPerSecond / samplesPerSecond + 1;
}

// Draws bands 0..24 and presents the frame (for a machine run outside the slice).
void renderFullFrame();
// Switches the exact video timing on or off (a user setting saved from videoTiming.exactVideo); a
// change starts a new frame, since the band counters of one timing mean nothing to the other.
void setExactVideo(bool on);
struct StateStream;
// Saves or restores what of the slice goes on from one slice to the next: the band and field
// counters, the sound samples' carried fraction and overshoot, the last undefined opcode's
// place, with the video timing they belong to. Restored under the other timing, or out of
// range, the band counters start a new frame. Not in a state: the run counters since start-up
// (cyclesExecuted, framesPresented), the keyboard simulation's watch (its own, which a state
// does not hold), and what lives only while a slice runs or is mapped again (countdown, fetch pages).
void streamSliceState(StateStream& stream);
// Runs at least `budget` cycles of whole instructions; stops at once after an undefined
// opcode (PC past it, so the next slice goes on after it). A budget of 0 or less runs nothing.
SliceResult runSlice(int budget);
// The ROM traps for the instruction at PC, as the slice applies them before each
// instruction; the keyboard simulation runs its own instructions through them too.
void applyRomTraps();
// While on, the slice sets keyboardRoutineReached when PC meets keyboardRoutineAddress;
// switching it either way clears that flag.
void watchKeyboardRoutine(bool on);
// Inside a running slice, brings the timer and band counters up to the last whole
// instruction (before the counter is read); does nothing outside a slice.
void syncSliceClock();
// Inside a running slice, recomputes the next event after the timer registers changed.
void rescheduleSliceEvents();
// Called before a write of the video latch changes soundLevel: inside runSamples, ends the
// stretch after the current instruction (the first such write of a stretch is noted).
void noteVideoLatchWrite();
// Runs `count` audio samples of the machine clocked at `cyclesPerSecond` for
// `samplesPerSecond` samples a second, one slice each, with the sound level after each
// written to `samples` (soundOn when the sound bit is 1, 128 when 0). A sample's budget is
// its exact share of the cycles, the fraction carried in sampleFraction, less the cycles by
// which the sample before ran over (sampleOvershoot); a budget of 0 or less runs nothing.
// So n samples from any start run n x cyclesPerSecond / samplesPerSecond cycles, within
// one instruction, however the calls split them. An undefined opcode ends its sample's
// slice there, with nothing carried; with stopOnIllegalOpcode it also stops the run,
// leaving that sample unwritten. Returns the number of samples written.
int runSamples(int cyclesPerSecond, int samplesPerSecond, int count, std::uint8_t* samples,
               std::uint8_t soundOn, bool stopOnIllegalOpcode);
