// The audio device over SDL2. The main thread queues the sound ring's filled buffers; SDL's
// audio thread copies them out in order and hands each one back to the ring once it has
// been played, so the device's clock paces the machine. Once the buffers free reach the
// low-water mark that the main thread sets (audioWakeAt), the callback wakes the main thread
// through an eventfd (one write while no wake is pending, an atomic flag): no allocation and
// no lock of Qt's on the audio thread. Without a device, the host clock of
// emulator/pacing.h plays the queue on the main thread.
//
// The queue of pending buffers is shared by the two threads under soundMutex, the ring's
// one lock. Its critical sections only move indices: the samples themselves are copied
// outside it, which is safe because the main thread does not refill a buffer before it has
// been handed back. The callback allocates nothing.
#include "app/platform/audio_output.h"

#include <SDL.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

#include "devices/sound.h"
#include "emulator/pacing.h"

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

int wakeDescriptor = -1;                 // the eventfd the main thread watches
std::atomic<bool> wakePending{false};    // a wake is written and not yet taken
std::atomic<int> wakeAtFree{1};          // the free buffers that wake the main thread
std::atomic<std::uint64_t> underruns{0}; // callbacks that ran out of queued samples
std::atomic<bool> gapExpected{false};    // fast-forward: the queue is left empty on purpose
std::atomic<bool> queuedOnce{false};     // a buffer was queued (running out before is no underrun)

// Wakes the main thread once per batch of buffers handed back.
void requestWake() {
    if (wakeDescriptor < 0 || wakePending.exchange(true)) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(wakeDescriptor, &one, sizeof one);
}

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
        if (finished) {
            const int free = soundBufferPlayed(); // takes soundMutex itself
            if (free >= wakeAtFree.load(std::memory_order_relaxed)) requestWake();
        }
    }
    if (length > 0) {
        std::memset(output, silence, static_cast<std::size_t>(length));
        if (queuedOnce.load(std::memory_order_relaxed) && !gapExpected.load(std::memory_order_relaxed))
            underruns.fetch_add(1, std::memory_order_relaxed);
    }
}

void SDLCALL audioCallback(void*, Uint8* stream, int length) {
    fillOutput(stream, length);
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

bool openAudio(std::int64_t nowNanoseconds) {
    {
        std::lock_guard<std::mutex> lock(soundMutex);
        pending = PendingQueue{};
    }
    queuedOnce = false;
    underruns = 0;
    if (wakeDescriptor < 0) wakeDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    wakePending = false;
    // SDL's event loop comes with the audio subsystem; its Ctrl-C handler would turn the
    // signal into an event that nobody reads, and the program could no longer be interrupted.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        device = openDevice();
        if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (device != 0) {
        SDL_PauseAudioDevice(device, 0);
        return true;
    }
    // No sound hardware or no working driver: the host clock plays the samples, so the
    // machine keeps its speed.
    startSampleClock(nowNanoseconds);
    return false;
}

void audioQueueBuffer(const std::uint8_t* samples, int count) {
    bool queued = false;
    if (sampleClock.on) {
        queued = clockQueueBuffer(count);
    } else if (count > 0) {
        queuedOnce = true;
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
    stopSampleClock();
    std::lock_guard<std::mutex> lock(soundMutex);
    pending = PendingQueue{};
}

bool audioPacedByClock() {
    return sampleClock.on;
}

int audioWakeDescriptor() {
    return wakeDescriptor;
}

void audioWakeTaken() {
    std::uint64_t count;
    [[maybe_unused]] const ssize_t taken = read(wakeDescriptor, &count, sizeof count);
    wakePending = false;
}

void audioWakeAt(int freeBuffers) {
    wakeAtFree = std::clamp(freeBuffers, 1, soundBufferCount);
}

void audioExpectGap(bool expected) {
    gapExpected = expected;
    sampleClock.gapExpected = expected;
}

std::uint64_t audioUnderruns() {
    return sampleClock.on ? sampleClock.underruns : underruns.load(std::memory_order_relaxed);
}
