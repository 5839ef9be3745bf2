// The audio device over SDL2: 22050 Hz, unsigned 8-bit mono, playing the sound ring's
// buffers in the order they are queued and returning each played one to the ring. When no
// real device opens, SDL's dummy driver stands in so the machine is still paced at the
// audio rate.
#pragma once
#include <cstdint>

// Opens the device; false when the real device could not be opened (the dummy driver is
// then running, or a clock thread when even that fails). Call once at start-up.
bool openAudio();
// Queues one buffer of the ring (the pointer stays valid until it is played).
void audioQueueBuffer(const std::uint8_t* samples, int count);
// Stops the device at shut-down.
void closeAudio();
