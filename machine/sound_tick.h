// The tick that paces the machine by its sound: each tick fills one buffer of the sound ring
// (devices/sound.h), running the slice for each sample's share of the speed setting (890
// kHz: 40 or 41 cycles, 890,000 a second exactly, the excess of each sample's last
// instruction taken off the next), and queues it at the audio device.
#pragma once
#include <cstdint>

// What a sound tick runs at: the settings it needs.
struct SoundPacing {
    int cpuSpeedKHz;          // 100..9999
    int volume;               // 0..9
    bool stopOnIllegalOpcode; // pause and report the machine at an undefined opcode
};

// One tick: fills and queues the next buffer when one is free.
void fillSoundBuffer(const SoundPacing& pacing);
// Runs the machine for one buffer's samples into `samples` (samplesPerBuffer of them), as
// fillSoundBuffer does; an undefined opcode with "stop" set pauses and reports the machine,
// and the rest of the buffer is silence.
void runSoundBuffer(const SoundPacing& pacing, std::uint8_t* samples);
