// The audio device over SDL2. The main thread queues the sound ring's filled buffers; SDL's
// audio thread copies them out in order and hands each one back to the ring once it has
// been played, so the device's clock paces the machine.
//
// The queue of pending buffers is shared by the two threads under soundMutex, the ring's
// one lock. Its critical sections only move indices: the samples themselves are copied
// outside it, which is safe because the main thread does not refill a buffer before it has
// been handed back. The callback allocates nothing.
#include "app/platform/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <mutex>
#include <stop_token>
#include <thread>

#include "devices/sound.h"

namespace {

constexpr std::uint8_t silence = 128;

struct PendingBuffer {
    const std::uint8_t* samples;
    int count;
};

// The buffers queued and not yet played, oldest first; main thread and audio callback, under
// soundMutex. At most soundBufferCount buffers are in flight, so the fixed ring never fills.
struct PendingQueue {
    std::array<PendingBuffer, soundBufferCount> buffers;
    int head;     // the buffer being played
    int size;     // buffers queued, 0..soundBufferCount
    int position; // samples of the head buffer already played
};
PendingQueue pending{};

SDL_AudioDeviceID device = 0;

// Stands in for a device when not even SDL's dummy driver opens: plays the queue against
// the wall clock, one buffer's worth of samples at a time. A jthread, so that it is stopped
// and joined at exit even when closeAudio is never called.
std::jthread pacer;

// Fills `length` bytes of output with the queued samples, then silence; returns each buffer
// that it finishes to the sound ring.
void fillOutput(std::uint8_t* output, int length) {
    while (length > 0) {
        PendingBuffer current;
        int position;
        {
            std::lock_guard<std::mutex> lock(soundMutex);
            if (pending.size == 0) break;
            current = pending.buffers[pending.head];
            position = pending.position;
        }
        const int taken = std::min(length, current.count - position);
        std::memcpy(output, current.samples + position, static_cast<std::size_t>(taken));
        output += taken;
        length -= taken;
        bool finished;
        {
            std::lock_guard<std::mutex> lock(soundMutex);
            pending.position += taken;
            finished = pending.position >= current.count;
            if (finished) {
                pending.head = (pending.head + 1) % soundBufferCount;
                --pending.size;
                pending.position = 0;
            }
        }
        if (finished) soundBufferPlayed(); // takes soundMutex itself
    }
    if (length > 0) std::memset(output, silence, static_cast<std::size_t>(length));
}

void SDLCALL audioCallback(void*, Uint8* stream, int length) {
    fillOutput(stream, length);
}

void runPacer(std::stop_token stop) {
    using Clock = std::chrono::steady_clock;
    // One buffer's duration; the deadline accumulates so rounding does not drift.
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(samplesPerBuffer) / sampleRate));
    std::array<std::uint8_t, samplesPerBuffer> discarded;
    auto deadline = Clock::now();
    while (!stop.stop_requested()) {
        fillOutput(discarded.data(), samplesPerBuffer);
        deadline += period;
        std::this_thread::sleep_until(deadline);
    }
}

// Opens the device of the audio subsystem as it is initialised now; 0 on failure.
SDL_AudioDeviceID openDevice() {
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_U8;
    wanted.channels = 1;
    wanted.samples = samplesPerBuffer;
    wanted.callback = audioCallback;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
}

} // namespace

bool openAudio() {
    {
        std::lock_guard<std::mutex> lock(soundMutex);
        pending = PendingQueue{};
    }
    // SDL's event loop comes with the audio subsystem; its Ctrl-C handler would turn the
    // signal into an event that nobody reads, and the program could no longer be interrupted.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    bool realDevice = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) device = openDevice();
    if (device == 0) {
        // No sound hardware or no working driver: the dummy driver consumes the samples
        // at the audio rate, so the machine keeps its speed. Forced over any driver named
        // in the environment, since that one has just failed.
        realDevice = false;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            device = openDevice();
            if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (device != 0) {
        SDL_PauseAudioDevice(device, 0);
    } else {
        pacer = std::jthread(runPacer);
    }
    return realDevice;
}

void audioQueueBuffer(const std::uint8_t* samples, int count) {
    bool queued = false;
    if (count > 0) {
        std::lock_guard<std::mutex> lock(soundMutex);
        if (pending.size < soundBufferCount) {
            pending.buffers[(pending.head + pending.size) % soundBufferCount] = {samples, count};
            ++pending.size;
            queued = true;
        }
    }
    // Never left behind: a buffer that cannot be played is handed back at once, or the
    // ring would lose it for good.
    if (!queued) soundBufferPlayed();
}

void closeAudio() {
    if (device != 0) {
        SDL_CloseAudioDevice(device); // waits for a callback in progress
        device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (pacer.joinable()) {
        pacer.request_stop();
        pacer.join();
    }
    std::lock_guard<std::mutex> lock(soundMutex);
    pending = PendingQueue{};
}
