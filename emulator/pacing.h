// When the desktop's emulation wakes and what it runs then: with an audio device, when the
// device has handed buffersPerWake() played buffers back (the ring has them to fill); without one, when the
// host clock, standing in for the device, has played them; at once while
// fast-forwarding, and every millisecond while the keyboard simulation types a text.
//
//   startSampleClock(now);        // no device: the clock plays from now on
//   clockQueueBuffer(count);      // the host's queueSoundBuffer, while the clock plays
//   playClockSamples(now);        // at each wake: hands back the buffers the clock has played
//   pacedTicks();                 // the ticks that refill the ring
//   nextWake(...), clockBufferEnd(buffersPerWake());  // when to wake again
// Times are host nanoseconds of a steady clock; nothing here reads a clock, so any clock
// (a test's own) can drive it. Allocates nothing, takes no lock of its own.
#pragma once
#include <array>
#include <cstdint>

#include "devices/sound.h"

// The host clock as the audio device: the samples queued and how many it has played.
struct SampleClock {
    bool on;                                   // playing instead of a device
    std::int64_t startNanoseconds;             // when sample 0 was due
    std::int64_t samplesPlayed;                // played since then, silence included
    std::array<int, soundBufferCount> lengths; // the queued buffers' sample counts, oldest first
    int head;                                  // the buffer being played
    int size;                                  // buffers queued, 0..soundBufferCount
    int position;                              // samples of the head buffer played
    std::uint64_t underruns;                   // times the clock found nothing to play
    bool queuedOnce;                           // a buffer was queued (none before is no underrun)
    bool gapExpected;                          // fast-forward: nothing queued on purpose
};
extern SampleClock sampleClock;

// Starts the clock at `now` with nothing queued.
void startSampleClock(std::int64_t nowNanoseconds);
void stopSampleClock();
// Queues one buffer of `count` samples; false when the queue is full (the caller hands the
// buffer back at once).
bool clockQueueBuffer(int count);
// Plays every sample due by `now`: each buffer finished goes back to the ring
// (soundBufferPlayed); samples due with nothing queued are silence, counted as one underrun,
// and the clock moves on without catching up. Returns the buffers handed back.
int playClockSamples(std::int64_t nowNanoseconds);
// When the first `buffers` queued buffers (or all, when fewer are queued) will have been
// played; -1 with nothing queued.
std::int64_t clockBufferEnd(int buffers = 1);

// The buffers handed back before a paced wake (the ring's low-water mark): two, 46 ms,
// while the picture is presented about 11 times a second; one, 23 ms, with the exact video
// timing's 60 frames a second, so that they are not presented in threes, and while a key or
// a joystick button is down in the matrix, so that a quick tap is seen.
int buffersPerWake();

// How the desktop waits after a wake.
enum class WakeKind {
    now,          // run again at once (fast-forward)
    soon,         // in a millisecond (nothing in flight to wake on, or a text being typed)
    deviceDemand, // when the audio device hands a buffer back
    clockDue,     // at clockBufferEnd(buffersPerWake())
};
WakeKind nextWake(bool fastForwarding);

// One wake's paced ticks: emulationTick() while the sound ring has a free buffer and each
// tick fills one (at most a ring's worth), each followed by the rewind ring's note; at least
// one tick, so the typing, the keyboard simulation and the stepping mode go on. Returns the
// ticks run.
int pacedTicks();
