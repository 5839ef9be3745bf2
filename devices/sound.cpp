// The sound ring: the buffers that the sound tick fills and the audio device plays.
#include "devices/sound.h"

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

int soundBufferPlayed() {
    std::lock_guard<std::mutex> lock(soundMutex);
    return ++sound.freeBuffers;
}

int freeSoundBuffers() {
    std::lock_guard<std::mutex> lock(soundMutex);
    return sound.freeBuffers;
}
