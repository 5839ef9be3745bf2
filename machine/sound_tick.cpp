// The sound tick: one buffer of samples filled by running the machine for it.
#include "machine/sound_tick.h"
#include "cpu/bus.h"
#include "devices/sound.h"
#include "machine/host.h"
#include "machine/run_control.h"
#include "machine/slice.h"

void runSoundBuffer(const SoundPacing& pacing, std::uint8_t* samples) {
    sound.stoppedAtIllegalOpcode = false; // running again
    const std::uint8_t level = static_cast<std::uint8_t>(pacing.volume * 15 + 128);
    // Read at every tick, so a new speed applies from the next buffer on.
    const int filled = runSamples(pacing.cpuSpeedKHz * 1000, sampleRate, samplesPerBuffer, samples, level,
                                  pacing.stopOnIllegalOpcode);
    if (filled < samplesPerBuffer) {
        // An undefined opcode with "stop" set: the rest of the buffer is silence.
        const std::uint16_t address = sliceClock.illegalOpcodeAddress;
        sound.stoppedAtIllegalOpcode = true; // before the pause, which the front end shows
        setPaused(true);
        reportIllegalOpcode(readByte(address), address);
        for (int n = filled; n < samplesPerBuffer; ++n)
            samples[n] = 128;
    }
}

void fillSoundBuffer(const SoundPacing& pacing) {
    {
        std::lock_guard<std::mutex> lock(soundMutex); // the audio thread changes it
        if (sound.freeBuffers <= 0) return;
    }
    auto& buffer = sound.sampleBuffers[sound.nextBuffer];
    int filled = 0;
    if (runControl.paused) {
        if (--sound.pauseRefreshCountdown < 0) {
            presentFrame();
            sound.pauseRefreshCountdown = 10;
        }
    } else {
        runSoundBuffer(pacing, buffer.data());
        filled = samplesPerBuffer;
    }
    for (int n = filled; n < samplesPerBuffer; ++n)
        buffer[n] = 128;
    queueSoundBuffer(buffer.data(), samplesPerBuffer);
    {
        std::lock_guard<std::mutex> lock(soundMutex);
        --sound.freeBuffers;
    }
    sound.nextBuffer = (sound.nextBuffer + 1) % soundBufferCount;
}
