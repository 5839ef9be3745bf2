// Encoding a tape's bytes as audio and decoding them from a recording.
#include "emulator/wav_tape.h"
#include "devices/tape_deck.h"
#include "emulator/frontend.h"
#include "emulator/regular_file.h"
#include "emulator/safe_file.h"
#include "emulator/tape_blocks.h"
#include "emulator/tape_files.h"
#include "emulator/texts.h"
#include "machine/host.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <type_traits>

namespace {

constexpr double zeroHz = 1200.0, oneHz = 2400.0;
// A real MC-10 switches the motor on and waits before it listens: 2 s of silence first and
// 1 s after each name block (as the community's converters leave) let it catch each leader.
constexpr double leadInSeconds = 2.0, nameBlockPauseSeconds = 1.0, leadOutSeconds = 0.25;

// ---- encoding --------------------------------------------------------------------------

// Byte indexes after which the recorder pauses: the end of each name block (its checksum
// and the closing $55), when a block mark follows. Sound after a pause is read from the
// block mark it holds, so bytes with none after them stay in the name block's sound.
std::vector<std::size_t> pausesAfter(const std::uint8_t* bytes, std::size_t length) {
    std::vector<std::size_t> pauses;
    for (const TapeBlock& block : findTapeBlocks(bytes, length)) {
        if (block.type != 0x00 || !block.complete) continue;
        std::size_t end = block.position + 4 + block.data.size() + 1;
        // The closing $55, unless it opens the next block's mark, which the pause would split.
        if (end < length && bytes[end] == 0x55 && !(end + 1 < length && bytes[end + 1] == 0x3C)) ++end;
        bool markFollows = false;
        for (std::size_t n = end; n + 1 < length && !markFollows; ++n)
            markFollows = bytes[n] == 0x55 && bytes[n + 1] == 0x3C;
        if (markFollows) pauses.push_back(end);
    }
    return pauses;
}

// Where the samples go: a vector (Samples = std::vector<float>), a count of them that makes
// none (SampleCount), or a WAV file written as they come (WavStream). Each has size(), a
// resize(n, 0.0f) that only lengthens with silence, and putSample.
void putSample(std::vector<float>& samples, std::size_t n, float value) {
    if (n < samples.size())
        samples[n] = value;
    else
        samples.push_back(value);
}

// Only how many samples there are: the signal's length before any of it is made.
struct SampleCount {
    std::size_t count = 0;
    std::size_t size() const { return count; }
    void resize(std::size_t n, float) { count = std::max(count, n); }
};
void putSample(SampleCount& samples, std::size_t n, float) {
    samples.count = std::max(samples.count, n + 1);
}

template <class Samples> void appendSilence(Samples& samples, double& time, double seconds, int sampleRate) {
    time += seconds;
    const auto end = static_cast<std::size_t>(std::ceil(time * sampleRate));
    if (samples.size() < end) samples.resize(end, 0.0f);
}

// One cycle of a sine from `time`, high half first; `time` moves past it. Each sample
// belongs to the cycle its instant falls in, so the cycles join without a step.
template <class Samples> void appendCycle(Samples& samples, double& time, double hertz, int sampleRate) {
    const double end = time + 1.0 / hertz;
    auto n = static_cast<std::size_t>(std::ceil(time * sampleRate));
    if (samples.size() < n) samples.resize(n, 0.0f);
    for (; n / static_cast<double>(sampleRate) < end; ++n) {
        const double t = n / static_cast<double>(sampleRate) - time;
        if constexpr (std::is_same_v<Samples, SampleCount>)
            putSample(samples, n, 0.0f); // counted, not made
        else
            putSample(samples, n, static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz * t)));
    }
    time = end;
}

void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int n = 0; n < 4; ++n)
        out.push_back(static_cast<std::uint8_t>(tag[n]));
}

// ---- reading WAV files -----------------------------------------------------------------

std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
unsigned get16(const std::uint8_t* p) {
    return p[0] | p[1] << 8;
}

// Sample `index` of one frame, -1..1.
float sampleValue(const std::uint8_t* p, int bits, bool floating) {
    switch (bits) {
    case 8: return (p[0] - 128) / 128.0f;
    case 16: return static_cast<std::int16_t>(get16(p)) / 32768.0f;
    case 24: return static_cast<float>(static_cast<std::int32_t>(get32(p - 1) & 0xFFFFFF00u)) / 2147483648.0f;
    default: break;
    }
    if (floating) {
        const std::uint32_t raw = get32(p);
        float value;
        static_assert(sizeof value == sizeof raw);
        std::memcpy(&value, &raw, sizeof value);
        return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    }
    return static_cast<float>(static_cast<std::int32_t>(get32(p))) / 2147483648.0f;
}

// ---- decoding --------------------------------------------------------------------------

struct Edge {
    double at; // in samples, between two samples where the signal crossed its centre
    bool rising;
};

// The signal's crossings of its centre, found with hysteresis so that noise near the centre
// makes none. The centre and the level follow the signal: the highest and lowest values
// seen, each drifting back towards the signal over about 20 ms.
std::vector<Edge> findEdges(const std::vector<float>& samples, double sampleRate) {
    std::vector<Edge> edges;
    if (samples.empty()) return edges;
    // The signal's overall size, from a sample of its values: the 99th percentile of the
    // distance from the median, among the values that are not silent (a recording of a few
    // bytes between seconds of digital silence has its signal in far fewer than 1 % of
    // them). Below a fifth of it nothing counts as signal.
    constexpr float silent = 1e-4f;
    std::vector<float> picked;
    const std::size_t step = std::max<std::size_t>(1, samples.size() / 200000);
    for (std::size_t n = 0; n < samples.size(); n += step)
        picked.push_back(samples[n]);
    std::nth_element(picked.begin(), picked.begin() + picked.size() / 2, picked.end());
    const float median = picked[picked.size() / 2];
    for (float& value : picked)
        value = std::fabs(value - median);
    picked.erase(std::remove_if(picked.begin(), picked.end(), [](float value) { return value < silent; }),
                 picked.end());
    if (picked.empty()) return edges; // silence
    const std::size_t high = picked.size() * 99 / 100;
    std::nth_element(picked.begin(), picked.begin() + high, picked.end());
    const float size = picked[high];
    const float gate = 0.2f * size;

    const float drift = static_cast<float>(1.0 / (0.02 * sampleRate));
    const double recent = 0.0002 * sampleRate + 1; // from the centre to the hysteresis, at most
    float top = samples[0], bottom = samples[0];
    int level = -1; // 0 low, 1 high; -1 not known yet, so the first swing either way is an edge
    double lastUp = -1, lastDown = -1; // the latest crossings of the centre, each way
    float previous = 0;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        const float x = samples[n];
        top = x > top ? x : top + (x - top) * drift;
        bottom = x < bottom ? x : bottom + (x - bottom) * drift;
        const float y = x - (top + bottom) / 2;
        const float hysteresis = std::max(0.3f * (top - bottom) / 2, gate);
        if (n > 0) {
            if (previous < 0 && y >= 0) lastUp = n - 1 + previous / (previous - y);
            if (previous >= 0 && y < 0) lastDown = n - 1 + previous / (previous - y);
        }
        previous = y;
        // The edge is where the signal last crossed its centre on its way, when that was
        // recent; else (out of a pause, where the centre has not settled) here.
        auto crossing = [&](double last) {
            return last >= 0 && n - last <= recent && (edges.empty() || last > edges.back().at) ? last
                                                                                                : double(n);
        };
        if (level != 1 && y > hysteresis) {
            level = 1;
            edges.push_back({crossing(lastUp), true});
        } else if (level != 0 && y < -hysteresis) {
            level = 0;
            edges.push_back({crossing(lastDown), false});
        }
    }
    return edges;
}

struct Bit {
    bool value;
    double at; // where its cycle starts, in samples
};

// Bits, cut into bursts of signal at each pause. A cycle runs from one edge of the chosen
// direction to the next; at the end of a burst the last cycle is judged by its first half.
std::vector<std::vector<Bit>> findBits(const std::vector<Edge>& edges, double sampleRate, bool risingFirst) {
    std::vector<std::vector<Bit>> bursts;
    double shortCycle = sampleRate / oneHz, longCycle = sampleRate / zeroHz;
    const double shortLow = sampleRate / 3000, shortHigh = sampleRate / 1900;
    const double longLow = sampleRate / 1500, longHigh = sampleRate / 900;
    std::vector<Bit> burst;
    auto endBurst = [&] {
        if (!burst.empty()) bursts.push_back(std::move(burst));
        burst.clear();
    };
    std::size_t n = 0;
    if (edges.size() >= 2 && edges[0].rising != risingFirst) {
        // The signal stood at the level of a first half before it started (as a port does
        // that was left high): the first cycle is taken to start one half before its middle.
        const double half = edges[1].at - edges[0].at;
        if (half < 0.95 * longCycle)
            burst.push_back({2 * half < (shortCycle + longCycle) / 2, edges[0].at - half});
        n = 1;
    }
    for (; n < edges.size(); n += 2) {
        // edges[n] starts a cycle, edges[n + 1] is its middle, edges[n + 2] its end.
        const double threshold = (shortCycle + longCycle) / 2;
        const double longest = 1.9 * longCycle;
        const bool haveMiddle = n + 1 < edges.size();
        const double half = haveMiddle ? edges[n + 1].at - edges[n].at : longest;
        if (half > 0.95 * longCycle) { // no tone: a lone step or noise
            endBurst();
            continue;
        }
        const bool haveEnd = n + 2 < edges.size();
        const double cycle = haveEnd ? edges[n + 2].at - edges[n].at : longest + 1;
        if (cycle > longest) { // the signal pauses after this cycle
            burst.push_back({2 * half < threshold, edges[n].at});
            endBurst();
            continue;
        }
        const bool one = cycle < threshold;
        burst.push_back({one, edges[n].at});
        if (one)
            shortCycle = std::clamp(shortCycle + (cycle - shortCycle) * 0.05, shortLow, shortHigh);
        else
            longCycle = std::clamp(longCycle + (cycle - longCycle) * 0.05, longLow, longHigh);
    }
    endBurst();
    return bursts;
}

int byteAt(const std::vector<Bit>& bits, std::size_t at) {
    int value = 0;
    for (int n = 0; n < 8; ++n)
        value |= (bits[at + n].value ? 1 : 0) << n;
    return value;
}

bool syncAt(const std::vector<Bit>& bits, std::size_t at) {
    return at + 16 <= bits.size() && byteAt(bits, at) == 0x55 && byteAt(bits, at + 8) == 0x3C;
}

// The bytes of one burst: framed on each $55 $3C, the bytes before it counted back from it.
// A burst without a $55 $3C gives nothing.
void burstBytes(const std::vector<Bit>& bits, double sampleRate, DecodedTape& tape) {
    std::size_t first = 0;
    while (first + 16 <= bits.size() && !syncAt(bits, first))
        ++first;
    if (first + 16 > bits.size()) return; // no block in it: noise, or a tone without a tape
    std::size_t at = 0;                   // the bits before `at` are taken
    std::size_t sync = first;
    for (;;) {
        for (std::size_t from = sync - (sync - at) / 8 * 8; from < sync; from += 8)
            tape.bytes.push_back(static_cast<std::uint8_t>(byteAt(bits, from)));
        // The block at `sync`: the mark, its type and length, its data and checksum.
        const std::size_t position = tape.bytes.size();
        ++tape.blocks;
        at = sync;
        unsigned sum = 0;
        int length = -1;
        std::size_t bytesLeft = 2 + 2 + 1; // the mark, type, length, checksum (+ data)
        int checksum = -1;
        for (std::size_t index = 0; bytesLeft > 0 && at + 8 <= bits.size(); ++index, --bytesLeft, at += 8) {
            const int byte = byteAt(bits, at);
            tape.bytes.push_back(static_cast<std::uint8_t>(byte));
            if (index == 3) {
                length = byte;
                bytesLeft += static_cast<std::size_t>(length);
            }
            if (index >= 2 && bytesLeft > 1)
                sum += static_cast<unsigned>(byte);
            else if (index >= 4 && bytesLeft == 1)
                checksum = byte;
        }
        if (bytesLeft > 0)
            tape.problems.push_back({position, bits[sync].at / sampleRate, true});
        else if (checksum != static_cast<int>(sum & 0xFF))
            tape.problems.push_back({position, bits[sync].at / sampleRate, false});
        std::size_t next = at;
        while (next + 16 <= bits.size() && !syncAt(bits, next))
            ++next;
        if (next + 16 > bits.size()) break;
        sync = next;
    }
    for (; at + 8 <= bits.size(); at += 8)
        tape.bytes.push_back(static_cast<std::uint8_t>(byteAt(bits, at)));
}

DecodedTape decodeBits(const std::vector<std::vector<Bit>>& bursts, double sampleRate) {
    DecodedTape tape;
    for (const std::vector<Bit>& burst : bursts)
        burstBytes(burst, sampleRate, tape);
    return tape;
}

void notice(int row, const std::string& value) {
    showNotice(uiText(textRow::warningCaption), uiTextWith(row, value));
}

} // namespace

bool validWavFormat(const WavFormat& format) {
    return (format.sampleRate == 22050 || format.sampleRate == 44100) &&
           (format.bitsPerSample == 8 || format.bitsPerSample == 16);
}

namespace {

// The tape's signal into `samples` (see putSample).
template <class Samples>
void encodeSignal(Samples& samples, const std::uint8_t* bytes, std::size_t length, int sampleRate) {
    double time = 0;
    appendSilence(samples, time, leadInSeconds, sampleRate);
    const std::vector<std::size_t> pauses = pausesAfter(bytes, length);
    std::size_t nextPause = 0;
    for (std::size_t n = 0; n < length; ++n) {
        for (int bit = 0; bit < 8; ++bit)
            appendCycle(samples, time, (bytes[n] >> bit) & 1 ? oneHz : zeroHz, sampleRate);
        if (nextPause < pauses.size() && pauses[nextPause] == n + 1) {
            appendSilence(samples, time, nameBlockPauseSeconds, sampleRate);
            ++nextPause;
        }
    }
    appendSilence(samples, time, leadOutSeconds, sampleRate);
}

} // namespace

std::vector<float> encodeTapeSignal(const std::uint8_t* bytes, std::size_t length, int sampleRate) {
    std::vector<float> samples;
    encodeSignal(samples, bytes, length, sampleRate);
    return samples;
}

std::vector<std::uint8_t> encodeTapeWav(const std::uint8_t* bytes, std::size_t length, WavFormat format) {
    return wavFileOf(encodeTapeSignal(bytes, length, format.sampleRate), format);
}

namespace {

// The 44 bytes before the samples of a mono PCM file with `dataSize` bytes of them.
void putWavHeader(std::vector<std::uint8_t>& out, WavFormat format, std::uint32_t dataSize) {
    const unsigned sampleBytes = format.bitsPerSample / 8;
    putTag(out, "RIFF");
    put32(out, 36 + dataSize + (dataSize & 1));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, static_cast<std::uint32_t>(format.sampleRate));
    put32(out, static_cast<std::uint32_t>(format.sampleRate) * sampleBytes);
    put16(out, sampleBytes);
    put16(out, static_cast<unsigned>(format.bitsPerSample));
    putTag(out, "data");
    put32(out, dataSize);
}

void putSampleBytes(std::vector<std::uint8_t>& out, float value, WavFormat format) {
    if (format.bitsPerSample == 8)
        out.push_back(static_cast<std::uint8_t>(std::lround(128 + 100 * std::clamp(value, -1.0f, 1.0f))));
    else
        put16(out, static_cast<std::uint16_t>(
                       static_cast<std::int16_t>(std::lround(24000 * std::clamp(value, -1.0f, 1.0f)))));
}

// The samples of a WAV file written to its file as they are made. The last few stay in
// memory until the end, since a cycle may begin on the sample where the one before ended.
constexpr std::size_t streamPiece = 1 << 16, streamTail = 64;
struct WavStream {
    SafeReplacement& file;
    WavFormat format;
    std::size_t written = 0;    // samples already in the file
    std::vector<float> pending; // the samples after them
    std::vector<std::uint8_t> bytes;
    std::size_t size() const { return written + pending.size(); }
    void resize(std::size_t n, float);
};

// Writes all but the last `keep` pending samples.
void flushStream(WavStream& stream, std::size_t keep) {
    if (stream.pending.size() <= keep) return;
    const std::size_t count = stream.pending.size() - keep;
    stream.bytes.clear();
    for (std::size_t n = 0; n < count; ++n)
        putSampleBytes(stream.bytes, stream.pending[n], stream.format);
    writeReplacement(stream.file, stream.bytes.data(), stream.bytes.size());
    stream.pending.erase(stream.pending.begin(), stream.pending.begin() + static_cast<std::ptrdiff_t>(count));
    stream.written += count;
}

void WavStream::resize(std::size_t n, float) {
    while (size() < n) {
        pending.resize(pending.size() + std::min(n - size(), streamPiece), 0.0f);
        if (pending.size() >= streamPiece) flushStream(*this, streamTail);
    }
}

void putSample(WavStream& stream, std::size_t n, float value) {
    if (n < stream.written) return; // held back long enough that this never happens
    if (n < stream.size())
        stream.pending[n - stream.written] = value;
    else
        stream.pending.push_back(value);
    if (stream.pending.size() >= streamPiece) flushStream(stream, streamTail);
}

} // namespace

std::vector<std::uint8_t> wavFileOf(const std::vector<float>& samples, WavFormat format) {
    const unsigned sampleBytes = format.bitsPerSample / 8;
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * sampleBytes);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataSize + 1);
    putWavHeader(out, format, dataSize);
    for (float value : samples)
        putSampleBytes(out, value, format);
    if (dataSize & 1) out.push_back(0); // chunks are padded to an even size
    return out;
}

WavExport writeTapeWav(const std::string& path, const std::uint8_t* bytes, std::size_t length,
                       WavFormat format) {
    // The length first, from a pass that makes no sound: a file over the bound is refused
    // before anything is written, and the header holds the true size.
    SampleCount count;
    encodeSignal(count, bytes, length, format.sampleRate);
    const std::uint64_t dataSize = static_cast<std::uint64_t>(count.count) * (format.bitsPerSample / 8);
    if (44 + dataSize + (dataSize & 1) > maxWavExportSize) return WavExport::tooLarge;
    SafeReplacement file;
    try {
        if (!beginReplacement(file, path)) return WavExport::cannotWrite;
        WavStream stream{file, format, 0, {}, {}};
        putWavHeader(stream.bytes, format, static_cast<std::uint32_t>(dataSize));
        writeReplacement(file, stream.bytes.data(), stream.bytes.size());
        encodeSignal(stream, bytes, length, format.sampleRate);
        flushStream(stream, 0);
        const std::uint8_t pad = 0; // chunks are padded to an even size
        if (dataSize & 1) writeReplacement(file, &pad, 1);
        if (stream.written != count.count) {
            abandonReplacement(file);
            return WavExport::cannotWrite;
        }
        return finishReplacement(file) ? WavExport::written : WavExport::cannotWrite;
    } catch (const std::exception&) { // no memory for the pieces
        abandonReplacement(file);
        return WavExport::cannotWrite;
    }
}

WavProblem parseWav(const std::uint8_t* data, std::size_t size, WavAudio& audio) {
    audio = {};
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return WavProblem::notWav;
    bool haveFormat = false, floating = false;
    unsigned blockAlign = 0;
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::uint32_t chunkSize = get32(data + at + 4);
        const std::uint8_t* body = data + at + 8;
        const std::size_t present = size - at - 8;
        if (std::memcmp(data + at, "fmt ", 4) == 0) {
            if (chunkSize < 16 || present < 16) return WavProblem::notWav;
            unsigned tag = get16(body);
            if (tag == 0xFFFE && chunkSize >= 40 && present >= 40) tag = get16(body + 24); // extensible
            audio.channels = static_cast<int>(get16(body + 2));
            audio.sampleRate = static_cast<int>(std::min<std::uint32_t>(get32(body + 4), 1u << 30));
            blockAlign = get16(body + 12);
            audio.bitsPerSample = static_cast<int>(get16(body + 14));
            floating = tag == 3;
            const bool bitsOk = floating ? audio.bitsPerSample == 32
                                         : audio.bitsPerSample == 8 || audio.bitsPerSample == 16 ||
                                               audio.bitsPerSample == 24 || audio.bitsPerSample == 32;
            if ((tag != 1 && tag != 3) || !bitsOk || audio.channels < 1 || audio.channels > 8 ||
                audio.sampleRate < 4000 || audio.sampleRate > 384000 ||
                blockAlign != static_cast<unsigned>(audio.channels * audio.bitsPerSample / 8))
                return WavProblem::unsupportedFormat;
            haveFormat = true;
        } else if (std::memcmp(data + at, "data", 4) == 0) {
            if (!haveFormat) return WavProblem::notWav;
            std::size_t bytes = chunkSize;
            if (bytes > present) {
                audio.truncated = true;
                bytes = present;
            }
            const std::size_t frames = bytes / blockAlign;
            const unsigned sampleBytes = static_cast<unsigned>(audio.bitsPerSample / 8);
            // The channel that varies the most carries the tape (the other may be silent, or
            // the same signal inverted).
            int best = 0;
            double bestSpread = -1;
            const std::size_t step = std::max<std::size_t>(1, frames / 100000);
            for (int channel = 0; channel < audio.channels; ++channel) {
                double sum = 0, squares = 0;
                std::size_t count = 0;
                for (std::size_t frame = 0; frame < frames; frame += step, ++count) {
                    const double value = sampleValue(body + frame * blockAlign + channel * sampleBytes,
                                                     audio.bitsPerSample, floating);
                    sum += value;
                    squares += value * value;
                }
                const double spread = count ? squares / count - (sum / count) * (sum / count) : 0;
                if (spread > bestSpread) {
                    bestSpread = spread;
                    best = channel;
                }
            }
            try {
                audio.samples.resize(frames);
            } catch (const std::bad_alloc&) {
                return WavProblem::tooLarge;
            }
            for (std::size_t frame = 0; frame < frames; ++frame)
                audio.samples[frame] = sampleValue(body + frame * blockAlign + best * sampleBytes,
                                                   audio.bitsPerSample, floating);
            return WavProblem::none;
        }
        if (chunkSize > present) break;
        at += 8 + chunkSize + (chunkSize & 1);
    }
    return WavProblem::notWav; // no data chunk
}

WavProblem readWavFile(const std::string& path, WavAudio& audio) {
    std::vector<std::uint8_t> bytes;
    const FileRead read = readRegularFile(path, static_cast<std::size_t>(maxWavFileSize), bytes);
    if (read == FileRead::tooLarge) return WavProblem::tooLarge;
    if (read != FileRead::read) return WavProblem::cannotOpen;
    try {
        return parseWav(bytes.data(), bytes.size(), audio);
    } catch (const std::bad_alloc&) { // the samples take four bytes each: no memory for them
        audio = {};
        return WavProblem::tooLarge;
    }
}

const char* wavProblemText(WavProblem problem) {
    switch (problem) {
    case WavProblem::none: return "no problem";
    case WavProblem::cannotOpen: return "cannot be read";
    case WavProblem::notWav: return "is not a WAV file";
    case WavProblem::unsupportedFormat: return "has a sample format that is not supported";
    case WavProblem::tooLarge: return "is too large";
    }
    return "?";
}

DecodedTape decodeTapeSignal(const std::vector<float>& samples, double sampleRate) {
    const std::vector<Edge> edges = findEdges(samples, sampleRate);
    // The tape's cycles start high; a recording may have turned the signal over, so both
    // ways are read and the one with more sound blocks wins. A way that found no block at
    // all never wins over one that found blocks, sound or damaged: a recording of damaged
    // blocks only is still a tape, whose problems are reported.
    DecodedTape best = decodeBits(findBits(edges, sampleRate, true), sampleRate);
    DecodedTape inverted = decodeBits(findBits(edges, sampleRate, false), sampleRate);
    auto score = [](const DecodedTape& tape) {
        return static_cast<long>(tape.blocks) - 2 * static_cast<long>(tape.problems.size());
    };
    const bool invertedBetter = inverted.blocks > 0 && (best.blocks == 0 || score(inverted) > score(best));
    if (invertedBetter) best = std::move(inverted);
    return best;
}

void exportTapeWav(const std::string& path) {
    if (!tapeDeck.tapeLoaded) {
        notice(textRow::wavNoTape, path);
        return;
    }
    const WavExport written = writeTapeWav(path, tapeDeck.tapeImage.data(),
                                           static_cast<std::size_t>(tapeDeck.tapeLength), {44100, 16});
    if (written != WavExport::written) {
        notice(written == WavExport::tooLarge ? textRow::wavTooLarge : textRow::wavWriteFailed, path);
        return;
    }
    showNotice(uiText(textRow::wavExported), path);
}

void importTapeWav(const std::string& path) {
    if (!tapeDeck.tapeLoaded) {
        notice(textRow::wavNoTape, path);
        return;
    }
    if (tapeDeck.tapeWriteProtected) {
        showNotice(uiText(textRow::warningCaption), uiText(textRow::tapeWriteProtected));
        return;
    }
    WavAudio audio;
    const WavProblem problem = readWavFile(path, audio);
    if (problem != WavProblem::none) {
        notice(textRow::wavUnreadable, path);
        return;
    }
    DecodedTape tape;
    try {
        tape = decodeTapeSignal(audio.samples, audio.sampleRate);
    } catch (const std::bad_alloc&) {
        notice(textRow::wavUnreadable, path);
        return;
    }
    if (!tape.signalFound()) {
        notice(textRow::wavNoSignal, path);
        return;
    }
    const std::size_t start = static_cast<std::size_t>(tapeDeck.tapePosition);
    const std::size_t end = start + tape.bytes.size();
    if (end > static_cast<std::size_t>(maxTapeSize)) {
        notice(textRow::wavUnreadable, path);
        return;
    }
    if (end > tapeDeck.tapeImage.size()) {
        try {
            tapeDeck.tapeImage.resize(end + 4096, 0);
        } catch (const std::bad_alloc&) {
            notice(textRow::wavUnreadable, path);
            return;
        }
        tapeDeck.tapeCapacity = static_cast<std::int32_t>(tapeDeck.tapeImage.size());
    }
    std::copy(tape.bytes.begin(), tape.bytes.end(),
              tapeDeck.tapeImage.begin() + static_cast<std::ptrdiff_t>(start));
    tapeDeck.tapeLength = std::max(tapeDeck.tapeLength, static_cast<std::int32_t>(end));
    tapeDeck.tapeModified = true; // the position stays at the imported bytes, ready to load
    flushTape();
    updateStatusBar();
    std::string report = uiTextWith(textRow::wavImportedBytes, std::to_string(tape.bytes.size()));
    if (audio.truncated) report += "\n" + uiTextWith(textRow::wavTruncated, path);
    if (!tape.problems.empty()) {
        std::string positions;
        for (const DecodedBlockProblem& bad : tape.problems) {
            if (!positions.empty()) positions += ", ";
            positions += std::to_string(start + bad.position);
        }
        report += "\n" + uiTextWith(textRow::wavBadBlocks, positions);
    }
    showNotice(uiText(textRow::wavImported), report);
}
