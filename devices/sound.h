// The one-bit sound output as 8-bit PCM at 22050 Hz, and the pacing that follows from it:
// each tick fills one of 8 buffers of 512 samples, running the slice for each sample's
// share of the speed setting (890 kHz: 40 or 41 cycles, 890,000 a second exactly, the
// excess of each sample's last instruction taken off the next); a buffer is filled again
// only after the device has played it.
#pragma once
#include <array>
#include <cstdint>
#include <mutex>

constexpr int sampleRate = 22050;
constexpr int samplesPerBuffer = 512;
constexpr int soundBufferCount = 8;

struct SoundOutput {
    std::array<std::array<std::uint8_t, samplesPerBuffer>, soundBufferCount> sampleBuffers;
    int freeBuffers;             // main thread and audio callback, under soundMutex
    int nextBuffer;              // 0..7, the buffer the next tick fills
    int pauseRefreshCountdown;   // ticks until a paused machine's picture is shown again
    bool stoppedAtIllegalOpcode; // the pause is the stop at an undefined opcode (cleared on resuming)
};
extern SoundOutput sound;
extern std::mutex soundMutex;

// What a sound tick runs at: the settings it needs.
struct SoundPacing {
    int cpuSpeedKHz;          // 100..9999
    int volume;               // 0..9
    bool stopOnIllegalOpcode; // pause and report the machine at an undefined opcode
};

// Resets the ring: all 8 buffers free, the next one 0.
void openSoundRing();
// One tick: fills and queues the next buffer when one is free.
void fillSoundBuffer(const SoundPacing& pacing);
// Called by the audio device (any thread) when a queued buffer has been played.
void soundBufferPlayed();
