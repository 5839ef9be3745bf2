// The emulation slice.
#include "machine/slice.h"
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "cpu/executor.h"
#include "cpu/interrupts.h"
#include "cpu/state_stream.h"
#include "devices/disk_drive.h"
#include "devices/printer.h"
#include "devices/tape_deck.h"
#include "machine/host.h"
#include "machine/machine_type.h"
#include "video/renderer.h"
#include <algorithm>
#include <array>

SliceClock sliceClock;
RomTraps romTraps;
FetchMap fetchMap;
SamplePacing samplePacing;
VideoTiming videoTiming;

void resetSliceState() {
    sliceClock = SliceClock{};
    romTraps = RomTraps{};
    fetchMap = FetchMap{};
    samplePacing = SamplePacing{};
    videoTiming = VideoTiming{};
}

namespace {

// Where the instruction loop fetches instructions. A fetch page is one whose every read, and
// every read of the next page, is plain, whose next page's bytes are stored right after it
// (so that an instruction at the end of the page reads on into it) and which holds no trap
// address. Fetch pages stored one after the other form runs (the RAM's, the ROM's between
// its trap pages), which the loop crosses without a look-up; an address outside every run
// takes the full path (traps, then readByte). Mapped whenever trapPages changes, and at the
// start of a slice when the plain range of the memory map is not the one mapped last (a hard
// reset to another type between slices). The table is fetchMap.pages.

void mapFetchPages() {
    FetchPages& fetch = fetchMap.pages;
    std::array<const std::uint8_t*, 256> pageBytes; // a fetch page's bytes, or nullptr
    for (int page = 0; page < 256; ++page) {
        const std::uint8_t* bytes = plainReadPage(page);
        const bool nextFollows = page < 255 && bytes && plainReadPage(page + 1) == bytes + 256;
        pageBytes[page] = nextFollows && !romTraps.trapPages[page] ? bytes : nullptr;
    }
    // The runs: from each fetch page that does not continue the one below, as far as the
    // bytes go on, each of its pages given the whole run. The run that goes on from page 1
    // begins at the first plain address of page 0 when page 0 has one (types 0-5: $10).
    for (int first = 0; first < 256;) {
        if (!pageBytes[first]) {
            fetch.runs[first++] = FetchRun{0, 0, 0, nullptr};
            continue;
        }
        int end = first + 1; // the page after the run
        while (end < 256 && pageBytes[end] == pageBytes[end - 1] + 256)
            ++end;
        unsigned start = static_cast<unsigned>(first) << 8;
        const std::uint8_t* bytes = pageBytes[first];
        if (first == 1 && !pageBytes[0] && !romTraps.trapPages[0] && memory.plainReadsFrom < 0x100 &&
            bytes == &memory.memoryImage[0x100]) {
            start = memory.plainReadsFrom;
            bytes = &memory.memoryImage[start];
        }
        const unsigned length = (static_cast<unsigned>(end) << 8) - start;
        const FetchRun run{reinterpret_cast<std::uintptr_t>(bytes + length), length,
                           static_cast<std::uint16_t>(start), bytes};
        for (int page = static_cast<int>(start >> 8); page < end; ++page)
            fetch.runs[page] = run;
        first = end;
    }
    forgetFetchRun(sliceClock.fetchRun); // a loop under way looks its run up again
    fetchMap.mapped = true;
    fetchMap.mappedRamTop = memory.ramTop;
    fetchMap.mappedPlainReadsFrom = memory.plainReadsFrom;
}

void mapFetchPagesIfChanged() {
    if (!fetchMap.mapped || fetchMap.mappedRamTop != memory.ramTop ||
        fetchMap.mappedPlainReadsFrom != memory.plainReadsFrom)
        mapFetchPages();
}

// ROM routines that the host does instead of the emulated code, for a PC in a trap page;
// a handler that acts leaves PC at the instruction to run next.
inline void applyRomTrap() {
    const ServedTraps& served = romTraps.served;
    switch (cpu.pc) {
    case 0xFF14:
        if (served.tapeInput) tapeReadTrap();
        break;
    case 0xFD03:
        if (served.tapeOutput) tapeWriteTrap();
        break;
    case 0x08E6: // on the other types an ordinary address
        if (served.diskCommand) diskCommandTrap();
        break;
    case 0x0D0E:
        if (served.diskCopy) diskCopyTrap();
        break;
    case 0xFF4E:
        // The ROM's synchronisation on the tape leader: nothing to wait for with a tape
        // image, so go straight to the routine's RTS at $FF6A.
        if (served.leaderSync) cpu.pc = 0xFF6A;
        break;
    case 0xF9D3:
        if (served.printer) printerTrap();
        break;
    case keyboardRoutineAddress:
        // Not a trap: the program has come back to reading the keyboard.
        if (romTraps.watchingKeyboardRoutine) romTraps.keyboardRoutineReached = true;
        break;
    default: break;
    }
}

// The full path for an instruction outside the fetch pages, on the global cpu: the traps,
// then the executor reading through readByte. Out of line, so that the loop inlines only
// the executor of the fetch pages.
//
// Returns the instruction's cycles, or a negative value: undefinedOpcodeRan, or
// keyboardRoutineStop when the keyboard simulation stops the slice at the keyboard routine
// (nothing run).
constexpr int undefinedOpcodeRan = -1, keyboardRoutineStop = -2;
[[gnu::noinline]] int applyTrapsAndExecute() {
    if (romTraps.trapPages[cpu.pc >> 8]) {
        applyRomTrap();
        if (romTraps.stopAtKeyboardRoutine && romTraps.keyboardRoutineReached) return keyboardRoutineStop;
    }
    const std::uint16_t instructionAddress = cpu.pc;
    const int c = executeInstruction();
    if (c >= 0) return c;
    sliceClock.illegalOpcodeAddress = instructionAddress;
    return undefinedOpcodeRan;
}

} // namespace

namespace {

// The cycles of the band under way: 3200, or with the exact timing 684 for a picture band
// and 3990 for the lines between two pictures. Only the event path asks, so the option costs
// the instruction loop nothing.
int bandLength() {
    if (!videoTiming.exactVideo) [[likely]]
        return cyclesPerBand;
    return videoTiming.bandCounter < pictureBands ? cyclesPerFieldBand : cyclesBetweenPictures;
}

[[gnu::noinline]] int cyclesToNextEvent() {
    return std::min(cyclesToTimerEvent(), bandLength() + 1 - videoTiming.bandCycles);
}

// The cycles run since the last catch-up reach no event: add them in one step.
void catchUp(int cycles) {
    advanceTimersQuietly(cycles);
    videoTiming.bandCycles += cycles;
}

// Points the countdown at the nearer of the next event, `toEvent` cycles from now, and the
// end of the budget, `toBudgetEnd` cycles from now; the cycles run since the last catch-up
// (eventDistance less eventCountdown) stay as they were.
void armCountdown(int toEvent, int toBudgetEnd) {
    const int stop = std::min(toEvent, toBudgetEnd);
    sliceClock.eventDistance += stop - sliceClock.eventCountdown;
    sliceClock.eventCountdown = stop;
    sliceClock.countdownChanged = true;
    forgetFetchRun(sliceClock.fetchRun);
    sliceClock.eventBeyondStop = toEvent - stop;
    sliceClock.budgetBeyondStop = toBudgetEnd - stop;
}

// Cycles from now to the next event and to the end of the budget (negative once passed).
int cyclesToArmedEvent() {
    return sliceClock.eventCountdown + sliceClock.eventBeyondStop;
}
int cyclesToBudgetEnd() {
    return sliceClock.eventCountdown + sliceClock.budgetBeyondStop;
}

// A slice starts with everything caught up: the countdown runs to the next event until
// runInstructions adds its budget.
void startCountdown() {
    sliceClock.eventDistance = sliceClock.eventCountdown = cyclesToNextEvent();
    sliceClock.eventBeyondStop = sliceClock.budgetBeyondStop = 0;
}

// The band's time is over: draw it; after the 26th, present the frame.
void endBand() {
    renderBand(videoTiming.bandCounter);
    if (++videoTiming.bandCounter >= bandsPerFrame) {
        videoTiming.bandCounter = 0;
        ++videoTiming.framesPresented;
        presentFrame();
        updateStatusBar();
    }
}

// The same with the exact timing: a picture band is drawn and the last one presents the
// field; the lines between two pictures then run as one more band that draws nothing. The
// status bar follows every fieldsPerStatusRefresh fields.
void endFieldBand() {
    if (videoTiming.bandCounter >= pictureBands) {
        videoTiming.bandCounter = 0;
        return;
    }
    renderBand(videoTiming.bandCounter);
    if (++videoTiming.bandCounter < pictureBands) return;
    ++videoTiming.framesPresented;
    presentFrame();
    if (++videoTiming.fieldsSinceStatusRefresh >= fieldsPerStatusRefresh) {
        videoTiming.fieldsSinceStatusRefresh = 0;
        updateStatusBar();
    }
}

// The instruction of `c` cycles that just ran reached an event: catch up to its start, then
// apply it exactly: periodic interrupt, timer cycle by cycle, video band. The countdown is
// then armed for the next event and the rest of the budget.
[[gnu::noinline]] void handleEvent(int c) {
    const int toBudgetEnd = cyclesToBudgetEnd();
    catchUp(sliceClock.eventDistance - sliceClock.eventCountdown - c);
    sliceClock.eventDistance = sliceClock.eventCountdown = 0; // nothing waits while the event is handled
    advanceTimers(c);
    videoTiming.bandCycles += c;
    const int length = bandLength();
    if (videoTiming.bandCycles > length) {
        videoTiming.bandCycles -= length;
        if (videoTiming.exactVideo)
            endFieldBand();
        else
            endBand();
    }
    armCountdown(cyclesToNextEvent(), toBudgetEnd);
}

} // namespace

void findServedTraps(int type) {
    constexpr std::uint8_t rts = 0x39, pula = 0x32, pulb = 0x33, pulx = 0x38;
    const auto basicByte = [](std::uint16_t address) { return memory.basicRom[address & 0x1FFF]; };
    const bool fast = romTraps.fastTapeAndDisk;
    // The tape routines return through their RTS; the printer routine goes on where it
    // restores the registers it saved; the disk ROM's drive routine returns through its RTS
    // at $0960, and the whole-disk copy is the same ROM's.
    const bool diskRom = isDiskType(type) && memory.lowRom[0x0960] == rts;
    const std::uint8_t printerGoesOn = basicByte(0xF9EE);
    romTraps.served = ServedTraps{
        .tapeInput = fast && basicByte(0xFF21) == rts,
        .tapeOutput = fast && basicByte(0xFD28) == rts,
        .leaderSync = fast && basicByte(0xFF6A) == rts,
        .printer = printerGoesOn == pula || printerGoesOn == pulb || printerGoesOn == pulx,
        .diskCommand = fast && diskRom,
        .diskCopy = fast && diskRom,
    };
}

void renderFullFrame() {
    for (int band = 0; band <= 24; ++band)
        renderBand(band);
    presentFrame();
}

void setExactVideo(bool on) {
    if (videoTiming.exactVideo == on) return;
    syncSliceClock(); // inside a slice, the cycles that wait belong to the old timing
    videoTiming.exactVideo = on;
    videoTiming.bandCounter = 0;
    videoTiming.bandCycles = 0;
    videoTiming.fieldsSinceStatusRefresh = 0;
    if (sliceClock.running) rescheduleSliceEvents();
}

namespace {
// More than any instruction runs past a band's end or a sample's: a restored overshoot
// beyond it is nonsense.
constexpr int overshootLimit = 64;
} // namespace

void streamSliceState(StateStream& stream) {
    bool exactVideo = videoTiming.exactVideo;
    streamValue(stream, exactVideo);
    streamValue(stream, videoTiming.bandCycles);
    streamValue(stream, videoTiming.bandCounter);
    streamValue(stream, videoTiming.fieldsSinceStatusRefresh);
    streamValue(stream, samplePacing.sampleFraction);
    streamValue(stream, samplePacing.sampleOvershoot);
    streamValue(stream, sliceClock.illegalOpcodeAddress);
    if (!restoring(stream)) return;
    // The video timing stays the user's: the band counters of the other one mean nothing here.
    const bool bandsFit =
        exactVideo == videoTiming.exactVideo && videoTiming.bandCounter >= 0 &&
        videoTiming.bandCounter < (videoTiming.exactVideo ? pictureBands + 1 : bandsPerFrame) &&
        videoTiming.bandCycles >= 0 && videoTiming.bandCycles <= bandLength() + overshootLimit;
    if (!bandsFit) videoTiming.bandCounter = videoTiming.bandCycles = 0;
    if (videoTiming.fieldsSinceStatusRefresh < 0 ||
        videoTiming.fieldsSinceStatusRefresh >= fieldsPerStatusRefresh)
        videoTiming.fieldsSinceStatusRefresh = 0;
    if (samplePacing.sampleFraction < 0) samplePacing.sampleFraction = 0; // runSamples checks the upper bound
    samplePacing.sampleOvershoot = std::clamp(samplePacing.sampleOvershoot, 0, overshootLimit);
    // Nothing runs while a state is restored; the fetch pages are mapped again at the next slice.
    sliceClock.running = false;
    fetchMap.mapped = false;
    forgetFetchRun(sliceClock.fetchRun);
}

void applyRomTraps() {
    if (romTraps.trapPages[cpu.pc >> 8]) applyRomTrap();
}

void watchKeyboardRoutine(bool on) {
    romTraps.watchingKeyboardRoutine = on;
    romTraps.keyboardRoutineReached = false;
    romTraps.trapPages[keyboardRoutineAddress >> 8] = on || romTrapPages[keyboardRoutineAddress >> 8];
    mapFetchPages();
}

[[gnu::noinline]] void syncSliceClock() {
    if (!sliceClock.running) return;
    catchUp(sliceClock.eventDistance - sliceClock.eventCountdown);
    sliceClock.eventDistance = sliceClock.eventCountdown;
}

namespace {
// Makes the loop stop after the current instruction: the countdown ends now, the event and
// the budget's end stay where they were.
void stopAfterThisInstruction() {
    sliceClock.eventBeyondStop += sliceClock.eventCountdown;
    sliceClock.budgetBeyondStop += sliceClock.eventCountdown;
    sliceClock.eventDistance -= sliceClock.eventCountdown;
    sliceClock.eventCountdown = 0;
    sliceClock.countdownChanged = true;
    forgetFetchRun(sliceClock.fetchRun);
}
} // namespace

void rescheduleSliceEvents() {
    if (!sliceClock.running) return;
    armCountdown(cyclesToNextEvent(), cyclesToBudgetEnd());
    if ((samplePacing.watchingLatch && samplePacing.latchWritten) || interruptControl.checkDue)
        stopAfterThisInstruction();
}

void stopCountdownAfterThisInstruction() {
    if (sliceClock.running) stopAfterThisInstruction();
}

int cyclesToSliceStop() {
    return sliceClock.running ? std::max(sliceClock.eventCountdown, 1) : 1;
}

void noteVideoLatchWrite() {
    if (!sliceClock.running || !samplePacing.watchingLatch || samplePacing.latchWritten) return;
    samplePacing.latchWritten = true;
    samplePacing.levelBeforeLatchWrite = memory.soundLevel;
    samplePacing.latchWriteToBudgetEnd = cyclesToBudgetEnd();
    stopAfterThisInstruction();
}

namespace {

// Exact interrupts, at a stop that checkInterruptsAfterThisInstruction asked for (or at a
// slice's start): enters a pending interrupt on the global cpu. A stop that was no event
// and not the budget's end points the countdown at them again.
[[gnu::noinline]] void checkPendingInterrupt() {
    interruptControl.checkDue = false;
    if (interruptControl.exactInterrupts) takePendingInterrupt();
    if (sliceClock.running && sliceClock.eventCountdown <= 0 && cyclesToBudgetEnd() > 0)
        armCountdown(cyclesToArmedEvent(), cyclesToBudgetEnd());
}

// Whole instructions until `budget` cycles are spent, an undefined opcode (`result` says
// so; the opcode not counted), the keyboard routine while the keyboard simulation stops
// there (romTraps.stopAtKeyboardRoutine; the routine's first instruction not run) or, in
// runSamples, a write of the video latch; returns the cycles spent. The caller has set sliceClock.running and
// started the countdown.
//
// The registers live in a local copy; the global `cpu` is brought up to date before a trap
// handler or an event runs, since those read and change it, and read back after. The
// instructions on the fetch pages run inside runFromFetchPages (cpu/executor.h), which
// keeps the registers and the countdown in machine registers and returns only at a stop or
// for an instruction off the pages; this loop takes those. noinline: the loop is compiled
// on its own, so the callers' bookkeeping does not take the machine registers.
//
// Per instruction the loop pays a comparison of its bytes with the end of their run of
// fetch pages (a look-up in the fetch pages, which stands for the trap test, only when the
// run changes), the instruction and one countdown step; the budget's end is one of the
// countdown's stops, so it needs no test of its own.
//
// The countdown is stored in sliceClock.eventCountdown before every instruction (a store, which
// costs the loop nothing) for the code that an instruction may reach (the counter's reads
// and writes, the video latch, the exact interrupts), and read back only when that code has
// changed it, which it says in sliceClock.countdownChanged (and, for runFromFetchPages, by
// forgetting sliceClock.fetchRun). Reading it back after every instruction would put a memory
// round trip in the chain from each instruction to the next.
[[gnu::noinline]] int runInstructions(int budget, SliceResult& result) {
    Cpu6803 registers = cpu;
    result = SliceResult::budgetSpent;
    armCountdown(cyclesToArmedEvent(), budget);
    int countdown = sliceClock.eventCountdown;
    sliceClock.countdownChanged = false;
    for (;;) {
        int c = runFromFetchPages(registers, countdown, fetchMap.pages);
        if (c == 0) {
            // Off the fetch pages: the traps, then the instruction through readByte, for as
            // long as the instructions stay off the pages before the stop (the loop would
            // only hand each of them back).
            cpu = registers;
            do {
                c = applyTrapsAndExecute();
                if (c < 0) break;
                takeMovedCountdown(countdown, 0);
                countdown -= c;
                sliceClock.eventCountdown = countdown;
            } while (countdown > 0 && !onFetchPages(fetchMap.pages, cpu.pc));
            registers = cpu;
        }
        if (c < 0) [[unlikely]] {
            result =
                c == keyboardRoutineStop ? SliceResult::keyboardRoutineReached : SliceResult::illegalOpcode;
            break;
        }
        if (countdown <= 0) [[unlikely]] {
            // The stop: the next event, the end of the budget, or both.
            if (cyclesToArmedEvent() <= 0) {
                cpu = registers;
                handleEvent(c);
                registers = cpu;
            }
            if (interruptControl.checkDue) {
                cpu = registers;
                checkPendingInterrupt();
                registers = cpu;
            }
            if (cyclesToBudgetEnd() <= 0 || samplePacing.latchWritten) break;
            sliceClock.countdownChanged = false;
            countdown = sliceClock.eventCountdown;
        }
    }
    cpu = registers;
    const int spent = budget - cyclesToBudgetEnd();
    sliceClock.cyclesExecuted += static_cast<unsigned>(spent);
    return spent;
}

} // namespace

SliceResult runSlice(int budget) {
    if (budget <= 0) return SliceResult::budgetSpent;
    sliceClock.running = true;
    mapFetchPagesIfChanged();
    startCountdown();
    samplePacing.watchingLatch = false;
    if (interruptControl.checkDue) checkPendingInterrupt(); // asked for between slices
    SliceResult result;
    runInstructions(budget, result);
    syncSliceClock();
    sliceClock.running = false;
    return result;
}

int runSamples(int cyclesPerSecond, int samplesPerSecond, int count, std::uint8_t* samples,
               std::uint8_t soundOn, bool stopOnIllegalOpcode) {
    if (cyclesPerSecond <= 0 || samplesPerSecond <= 0) {
        std::fill(samples, samples + count, memory.soundLevel ? soundOn : 128);
        return count;
    }
    if (samplePacing.sampleFraction < 0 || samplePacing.sampleFraction >= samplesPerSecond)
        samplePacing.sampleFraction = 0;
    auto nextShare = [&](int& fractionSum) {
        return nextSampleShare(fractionSum, cyclesPerSecond, samplesPerSecond);
    };
    // The same for the next n shares in one step: n whole shares, plus one cycle for each
    // time the carried fractions add up to one.
    auto nextShares = [&](int n, int& fractionSum) {
        const std::int64_t carried =
            fractionSum + static_cast<std::int64_t>(n) * (cyclesPerSecond % samplesPerSecond);
        fractionSum = static_cast<int>(carried % samplesPerSecond);
        return static_cast<std::int64_t>(n) * (cyclesPerSecond / samplesPerSecond) +
               carried / samplesPerSecond;
    };
    if (count <= 0) return 0;
    sliceClock.running = true;
    mapFetchPagesIfChanged();
    startCountdown();
    if (interruptControl.checkDue) checkPendingInterrupt(); // asked for between slices

    // Times count cycles from this call's start. Sample n ends at its boundary: the sum of
    // the shares up to n, less the overshoot carried in; it takes the sound level after the
    // instruction that reached or passed that boundary (nothing runs for a boundary already
    // passed). So the instructions run in stretches to the last sample's boundary, and the
    // samples whose boundaries a stretch passed are filled after it: with the level before
    // the stretch's latch write up to that write's instruction, with the level now after.
    std::int64_t now = 0;
    int next = 0; // the first sample not filled
    std::int64_t boundary =
        nextShare(samplePacing.sampleFraction) - samplePacing.sampleOvershoot; // sample next's
    auto lastBoundary = [&] {
        int fractionSum = samplePacing.sampleFraction;
        return boundary + nextShares(count - 1 - next, fractionSum);
    };
    std::int64_t last = lastBoundary();
    // Fills the samples up to time `until` with `level`; samplePacing.sampleFraction follows them.
    // Most stretches run to the last boundary: those fill the rest in one step.
    auto fillUntil = [&](std::int64_t until, std::uint8_t level) {
        if (next < count && until >= last) {
            std::fill(samples + next, samples + count, level);
            nextShares(count - 1 - next, samplePacing.sampleFraction);
            boundary = last;
            next = count;
            return;
        }
        while (next < count && boundary <= until) {
            samples[next++] = level;
            if (next < count) boundary += nextShare(samplePacing.sampleFraction);
        }
    };
    samplePacing.watchingLatch = true;
    bool stopped = false;
    while (next < count) {
        const int budget = static_cast<int>(std::min<std::int64_t>(last - now, 1 << 30));
        int spent = 0;
        SliceResult result = SliceResult::budgetSpent;
        samplePacing.latchWritten = false;
        if (budget > 0) spent = runInstructions(budget, result);
        const std::int64_t before = now;
        now += spent;
        if (samplePacing.latchWritten)
            fillUntil(before + budget - samplePacing.latchWriteToBudgetEnd,
                      samplePacing.levelBeforeLatchWrite ? soundOn : 128);
        const std::uint8_t level = memory.soundLevel ? soundOn : 128;
        fillUntil(now, level);
        if (result == SliceResult::illegalOpcode) {
            // The sample under way ends here, with nothing carried to the next one.
            if (stopOnIllegalOpcode) {
                stopped = true;
                break;
            }
            // A stretch that met an undefined opcode ended before the last boundary, so a
            // sample is still open here; the test says so to the compiler too.
            if (next < count) samples[next++] = level;
            boundary = now;
            if (next < count) {
                boundary += nextShare(samplePacing.sampleFraction);
                last = lastBoundary();
            }
        }
    }
    samplePacing.watchingLatch = false;
    samplePacing.sampleOvershoot = stopped ? 0 : static_cast<int>(now - boundary);
    syncSliceClock();
    sliceClock.running = false;
    return next;
}
