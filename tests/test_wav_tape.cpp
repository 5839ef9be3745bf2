// Tapes as audio: the encoder's WAV files decode to the same bytes at every rate and size,
// through speed, level, noise, offset and polarity changes, with bad blocks named; the
// reader's handling of damaged files; and the real ROM's own bit routine, sampled as the
// sound output would, decodes to the bytes that the tape traps record.
#include "cpu/bus.h"
#include "devices/tape_deck.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/tape_blocks.h"
#include "emulator/tape_files.h"
#include "emulator/wav_tape.h"
#include "machine/board_reset.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/tape_block.h"
#include "tests/temp_folder.h"
#include "video/screen_text.h"
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// A machine-code file as the ROM lays one out: leader, name block, leader, data blocks
// holding every byte value, end block.
std::vector<std::uint8_t> sampleTape() {
    std::vector<std::uint8_t> tape(128, 0x55);
    appendTapeBlock(tape, 0x00, {'G', 'A', 'M', 'E', ' ', ' ', ' ', ' ', 2, 0, 0, 0x50, 0x05, 0x50, 0x00});
    tape.insert(tape.end(), 128, 0x55);
    std::vector<std::uint8_t> data(255);
    for (std::size_t n = 0; n < data.size(); ++n)
        data[n] = static_cast<std::uint8_t>(n * 7 + 3);
    appendTapeBlock(tape, 0x01, data);
    appendTapeBlock(tape, 0x01, {0x00, 0xFF, 0x3C, 0x55, 0xAA});
    appendTapeBlock(tape, 0xFF, {});
    return tape;
}

std::uint32_t get32le(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

DecodedTape decodeWavBytes(const std::vector<std::uint8_t>& wav) {
    WavAudio audio;
    EXPECT_EQ(parseWav(wav.data(), wav.size(), audio), WavProblem::none);
    return decodeTapeSignal(audio.samples, audio.sampleRate);
}

// `samples` played at `speed` times their speed (linear interpolation).
std::vector<float> played(const std::vector<float>& samples, double speed) {
    std::vector<float> out;
    for (double at = 0; at + 1 < samples.size(); at += speed) {
        const auto n = static_cast<std::size_t>(at);
        const double f = at - n;
        out.push_back(static_cast<float>(samples[n] * (1 - f) + samples[n + 1] * f));
    }
    return out;
}

// Level, offset and a repeatable noise of the given size.
void degrade(std::vector<float>& samples, float level, float offset, float noise) {
    std::uint32_t state = 12345;
    for (float& value : samples) {
        state = state * 1664525u + 1013904223u;
        const float random = static_cast<float>(state >> 8) / 16777216.0f * 2 - 1;
        value = value * level + offset + noise * level * random;
    }
}

} // namespace

TEST(WavTape, RoundTripIsByteIdenticalAtBothRatesAndSizes) {
    const std::vector<std::uint8_t> tape = sampleTape();
    for (int rate : {22050, 44100})
        for (int bits : {8, 16}) {
            const std::vector<std::uint8_t> wav = encodeTapeWav(tape.data(), tape.size(), {rate, bits});
            ASSERT_GT(wav.size(), 44u);
            EXPECT_EQ(get32le(wav, 24), static_cast<std::uint32_t>(rate));
            const DecodedTape decoded = decodeWavBytes(wav);
            EXPECT_EQ(decoded.bytes, tape) << rate << " Hz " << bits << " bits";
            EXPECT_EQ(decoded.blocks, 4u);
            EXPECT_TRUE(decoded.problems.empty());
        }
}

TEST(WavTape, TheSignalHasTheMachinesToneForEachBitAndPausesAfterTheNameBlock) {
    // One $01 byte: a 2400 Hz cycle then seven 1200 Hz cycles, high half first.
    const std::vector<std::uint8_t> one = {0x01};
    const std::vector<float> samples = encodeTapeSignal(one.data(), one.size(), 44100);
    std::size_t start = 0;
    while (samples[start] == 0.0f)
        ++start;
    EXPECT_GT(samples[start + 3], 0.5f);            // the high half of the 1
    EXPECT_LT(samples[start + 14], -0.5f);          // its low half (a cycle is 18.4 samples)
    EXPECT_GT(samples[start + 18 + 9], 0.5f);       // the high half of the first 0 (36.75 samples)
    EXPECT_LT(samples[start + 18 + 9 + 18], -0.5f); // its low half
    const double seconds = static_cast<double>(samples.size()) / 44100;
    EXPECT_GE(start / 44100.0, 2.0); // the silence a real machine needs before it listens
    EXPECT_NEAR(seconds, 2.0 + 1.0 / 2400 + 7.0 / 1200 + 0.25, 0.001);

    const std::vector<std::uint8_t> tape = sampleTape();
    const double withPause = encodeTapeSignal(tape.data(), tape.size(), 22050).size() / 22050.0;
    double bitsSeconds = 0;
    for (std::uint8_t byte : tape)
        for (int bit = 0; bit < 8; ++bit)
            bitsSeconds += (byte >> bit) & 1 ? 1.0 / 2400 : 1.0 / 1200;
    EXPECT_NEAR(withPause, 2.0 + bitsSeconds + 1.0 + 0.25, 0.001);
    // The pause: at least 1 s of silence between the name block's end and the next leader.
    const std::vector<float> signal = encodeTapeSignal(tape.data(), tape.size(), 22050);
    std::size_t longestGap = 0, gap = 0, n = 0;
    while (signal[n] == 0.0f)
        ++n;
    for (; n < signal.size(); ++n) {
        gap = signal[n] == 0.0f ? gap + 1 : 0;
        longestGap = std::max(longestGap, gap);
    }
    EXPECT_GE(longestGap / 22050.0, 0.999); // the lead-out is shorter: this is the pause
}

TEST(WavTape, DecodesThroughSpeedLevelNoiseOffsetAndPolarity) {
    const std::vector<std::uint8_t> tape = sampleTape();
    const std::vector<float> clean = encodeTapeSignal(tape.data(), tape.size(), 22050);
    const struct {
        const char* what;
        double speed;
        float level, offset, noise;
    } cases[] = {
        {"8 % slow, noise, offset", 0.92, 0.8f, 0.2f, 0.15f},
        {"10 % slow", 0.90, 1.0f, 0.0f, 0.0f},
        {"10 % fast", 1.10, 1.0f, 0.0f, 0.0f},
        {"quiet, noisy", 1.0, 0.05f, -0.1f, 0.2f},
        {"inverted", 1.0, -0.7f, 0.0f, 0.05f},
    };
    for (const auto& c : cases) {
        std::vector<float> samples = played(clean, c.speed);
        degrade(samples, c.level, c.offset, c.noise);
        const DecodedTape decoded = decodeTapeSignal(samples, 22050);
        EXPECT_EQ(decoded.bytes, tape) << c.what;
        EXPECT_TRUE(decoded.problems.empty()) << c.what;
    }
}

TEST(WavTape, ABlockWithABadChecksumIsReportedWithItsPosition) {
    std::vector<std::uint8_t> tape = sampleTape();
    const std::vector<TapeBlock> blocks = findTapeBlocks(tape.data(), tape.size());
    ASSERT_EQ(blocks.size(), 4u);
    tape[blocks[1].position + 10] ^= 0x10; // a data byte of the first data block
    const DecodedTape decoded = decodeWavBytes(encodeTapeWav(tape.data(), tape.size(), {22050, 8}));
    EXPECT_EQ(decoded.bytes, tape);
    ASSERT_EQ(decoded.problems.size(), 1u);
    EXPECT_EQ(decoded.problems[0].position, blocks[1].position);
    EXPECT_FALSE(decoded.problems[0].cutShort);
    EXPECT_GT(decoded.problems[0].seconds, 3.0); // after the lead-in and the name block's pause
}

TEST(WavTape, ReaderTakesStereoAndRefusesWhatIsNoTape) {
    // Stereo, 16-bit: the tape on the right channel, the left one silent.
    const std::vector<std::uint8_t> tape = sampleTape();
    const std::vector<std::uint8_t> mono = encodeTapeWav(tape.data(), tape.size(), {22050, 16});
    std::vector<std::uint8_t> stereo(mono.begin(), mono.begin() + 44);
    for (std::size_t n = 44; n + 1 < mono.size(); n += 2)
        stereo.insert(stereo.end(), {0, 0, mono[n], mono[n + 1]});
    auto set16 = [&](std::size_t at, unsigned value) {
        stereo[at] = static_cast<std::uint8_t>(value);
        stereo[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    auto set32 = [&](std::size_t at, std::uint32_t value) {
        set16(at, value & 0xFFFF);
        set16(at + 2, value >> 16);
    };
    set16(22, 2);
    set32(28, 22050 * 4);
    set16(32, 4);
    set32(40, static_cast<std::uint32_t>(stereo.size() - 44));
    EXPECT_EQ(decodeWavBytes(stereo).bytes, tape);

    WavAudio audio;
    // Truncated (inside the long data block): the data chunk claims more than is there; what
    // is there is read.
    const std::vector<std::uint8_t> cut(mono.begin(),
                                        mono.begin() + static_cast<std::ptrdiff_t>(mono.size() * 17 / 20));
    ASSERT_EQ(parseWav(cut.data(), cut.size(), audio), WavProblem::none);
    EXPECT_TRUE(audio.truncated);
    EXPECT_EQ(audio.samples.size(), (cut.size() - 44) / 2);
    const DecodedTape part = decodeTapeSignal(audio.samples, audio.sampleRate);
    ASSERT_FALSE(part.bytes.empty());
    EXPECT_TRUE(std::equal(part.bytes.begin(), part.bytes.end() - 1, tape.begin()));
    ASSERT_FALSE(part.problems.empty());
    EXPECT_TRUE(part.problems.back().cutShort);

    // A header claiming 2 GB of data: only the bytes present are taken.
    std::vector<std::uint8_t> huge = mono;
    huge[40] = 0x00, huge[41] = 0x00, huge[42] = 0x00, huge[43] = 0x80;
    ASSERT_EQ(parseWav(huge.data(), huge.size(), audio), WavProblem::none);
    EXPECT_TRUE(audio.truncated);
    EXPECT_EQ(audio.samples.size(), (mono.size() - 44) / 2);

    // No tape signal: silence with noise, and a plain tone.
    std::vector<float> noise(22050 * 2, 0.0f);
    degrade(noise, 1.0f, 0.1f, 0.05f);
    EXPECT_FALSE(decodeTapeSignal(noise, 22050).signalFound());
    std::vector<float> silence(22050, 0.0f);
    EXPECT_FALSE(decodeTapeSignal(silence, 22050).signalFound());
    EXPECT_FALSE(decodeTapeSignal({}, 22050).signalFound());

    const struct {
        const char* what;
        std::size_t at;
        std::uint8_t value;
        WavProblem expected;
    } damaged[] = {
        {"not RIFF", 0, 'X', WavProblem::notWav},
        {"not WAVE", 8, 'X', WavProblem::notWav},
        {"compressed", 20, 2, WavProblem::unsupportedFormat},
        {"12 bits", 34, 12, WavProblem::unsupportedFormat},
        {"no channel", 22, 0, WavProblem::unsupportedFormat},
        {"no data chunk", 36, 'X', WavProblem::notWav},
    };
    for (const auto& d : damaged) {
        std::vector<std::uint8_t> wav = mono;
        wav[d.at] = d.value;
        EXPECT_EQ(parseWav(wav.data(), wav.size(), audio), d.expected) << d.what;
    }
    EXPECT_EQ(parseWav(mono.data(), 30, audio), WavProblem::notWav);
}

// The MC-10 ROM saving with its own bit routine (the tape traps off), the cassette output
// bit (bit 0 of port 2, $03) sampled every 40 cycles as the sound output samples, decodes
// to the bytes that the traps record for the same CSAVE.
TEST(WavTape, TheRomsOwnBitRoutineDecodesToWhatTheTrapsRecord) {
    TempFolder folder;
    if (!resetMachineWithMc10Rom(2))
        GTEST_SKIP() << "mc10.rom not found in " << testRomFolder() << "; skipping";
    emulator.programFolder = fs::current_path().string() + "/";
    splitChosenPath(FileKind::tape, (fs::current_path() / "saved.k7").string());
    std::ofstream("saved.k7", std::ios::binary);
    tapeDeck.tapeWriteProtected = false;
    hardReset();
    auto run = [](double seconds, std::vector<float>* samples) {
        const std::uint64_t end = sliceClock.cyclesExecuted + static_cast<std::uint64_t>(seconds * 890000);
        while (sliceClock.cyclesExecuted < end) {
            runSlice(40);
            if (samples) samples->push_back((memory.memoryImage[3] & 1) ? 0.8f : -0.8f);
        }
    };
    auto type = [](const std::string& line) {
        startSimulationText({line.begin(), line.end()});
        for (int step = 0; keyboardSimulation.simulationState != SimulationState::idle && step < 1000; ++step)
            feedSimulation();
    };
    run(1.0, nullptr);
    type("10 PRINT \"SOUND\"\r");
    run(0.1, nullptr);
    type("CSAVE \"BITS\"\r");
    run(3.0, nullptr);
    ASSERT_GT(tapeDeck.tapeLength, 100);
    const std::vector<std::uint8_t> trapped(tapeDeck.tapeImage.begin(),
                                            tapeDeck.tapeImage.begin() + tapeDeck.tapeLength);

    setFastTapeAndDisk(false, 2); // the ROM's own routines
    const std::int32_t lengthBefore = tapeDeck.tapeLength;
    std::vector<float> samples;
    type("CSAVE \"BITS\"\r");
    run(8.0, &samples);
    setFastTapeAndDisk(true, 2);
    EXPECT_EQ(tapeDeck.tapeLength, lengthBefore); // nothing went through the trap
    bool ok = false;
    for (const std::string& line : screenLines())
        ok = ok || line.rfind("OK", 0) == 0;
    EXPECT_TRUE(ok) << "the second CSAVE did not finish";

    const std::vector<std::uint8_t> wav = wavFileOf(samples, {22050, 8});
    const DecodedTape decoded = decodeWavBytes(wav);
    EXPECT_EQ(decoded.bytes, trapped);
    EXPECT_TRUE(decoded.problems.empty());
    const std::vector<TapeFileEntry> files = findTapeFiles(decoded.bytes.data(), decoded.bytes.size());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].name, "BITS");
    EXPECT_EQ(files[0].fileType, 0);
}
