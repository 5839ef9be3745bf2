// The audio device over SDL2: 22050 Hz, unsigned 8-bit mono, playing the sound ring's
// buffers in the order they are queued and returning each played one to the ring; enough of
// them free wake the main thread (audioWakeDescriptor). When no device opens, the host clock of
// emulator/pacing.h plays the samples on the main thread, so the machine keeps its speed.
#pragma once
#include <cstdint>

// Opens the device; false when none could be opened (the sample clock then plays, started
// at `nowNanoseconds` of the main window's steady clock). Call once at start-up.
bool openAudio(std::int64_t nowNanoseconds);
// Queues one buffer of the ring (the pointer stays valid until it is played).
void audioQueueBuffer(const std::uint8_t* samples, int count);
// Stops the device at shut-down.
void closeAudio();
// True when the sample clock stands in for a device.
bool audioPacedByClock();
// An eventfd that becomes readable when the device has handed a buffer back (never with
// the sample clock); audioWakeTaken() reads it and lets the next buffer wake again.
int audioWakeDescriptor();
void audioWakeTaken();
// The wake comes once `freeBuffers` buffers of the ring are free (1..8; the low-water mark).
void audioWakeAt(int freeBuffers);
// While fast-forward leaves the queue empty, running out of samples is no underrun.
void audioExpectGap(bool expected);
// Times the device (or the clock) ran out of queued samples since openAudio.
std::uint64_t audioUnderruns();
