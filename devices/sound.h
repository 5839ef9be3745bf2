// The one-bit sound output as 8-bit PCM at 22050 Hz: a ring of 8 buffers of 512 samples,
// which the sound tick (machine/sound_tick.h) fills and the audio device plays; a buffer is
// filled again only after the device has played it.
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

// Resets the ring: all 8 buffers free, the next one 0.
void openSoundRing();
// Called by the audio device (any thread) when a queued buffer has been played; the buffers
// free now.
int soundBufferPlayed();
// The buffers free now, read under the ring's lock.
int freeSoundBuffers();
