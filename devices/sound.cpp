// The sound ring and the tick that paces the machine by it.
#include "devices/sound.h"
#include "core/host.h"
#include "core/memory.h"
#include "core/run_control.h"
#include "core/slice.h"

SoundOutput sound;
std::mutex soundMutex;

void openSoundRing() {
    std::lock_guard<std::mutex> lock(soundMutex);
    for (auto& buffer : sound.sampleBuffers)
        buffer.fill(128);
    sound.freeBuffers = soundBufferCount;
    sound.nextBuffer = 0;
    sound.pauseRefreshCountdown = 0;
}

void soundBufferPlayed() {
    std::lock_guard<std::mutex> lock(soundMutex);
    ++sound.freeBuffers;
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
        sound.stoppedAtIllegalOpcode = false; // running again
        const std::uint8_t level = static_cast<std::uint8_t>(pacing.volume * 15 + 128);
        // Read at every tick, so a new speed applies from the next buffer on.
        filled = runSamples(pacing.cpuSpeedKHz * 1000, sampleRate, samplesPerBuffer, buffer.data(), level,
                            pacing.stopOnIllegalOpcode);
        if (filled < samplesPerBuffer) {
            // An undefined opcode with "stop" set: the rest of the buffer is silence.
            const std::uint16_t address = slice.illegalOpcodeAddress;
            sound.stoppedAtIllegalOpcode = true; // before the pause, which the front end shows
            setPaused(1);
            reportIllegalOpcode(readByte(address), address);
        }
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
