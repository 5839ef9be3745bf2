// WAV files: any bytes as a recording, read, decoded to tape bytes, and imported onto a
// mounted tape. Reading allocates only for the samples the file holds (a header may claim
// far more); every sample is a number within -1..1; the file read from disk gives what its
// bytes give; and when a tape signal is found, its bytes exported as a WAV file decode to the
// same bytes, and an import records exactly them.
//
// The input's first byte: bit 0 clear, the rest is the WAV file as it is. Set, the rest is a
// format byte (bit 0 44100 Hz, bit 1 16 bits) and up to 64 tape bytes, written as the export
// writes them; then bit 1 makes the data chunk claim 2 GB, bit 2 cuts the file in half, and
// bit 3 lays the tape bytes' first 8 over the format chunk's fields.
#include "devices/tape_deck.h"
#include "emulator/tape_files.h"
#include "emulator/wav_tape.h"
#include "fuzz/fuzz_check.h"
#include "recorder/host_recorder.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

std::vector<std::uint8_t> buildFile(const std::uint8_t* data, std::size_t size) {
    if ((data[0] & 1) == 0 || size < 2) return std::vector<std::uint8_t>(data + 1, data + size);
    const WavFormat format{(data[1] & 1) ? 44100 : 22050, (data[1] & 2) ? 16 : 8};
    const std::size_t count = std::min<std::size_t>(size - 2, 64);
    std::vector<std::uint8_t> file = encodeTapeWav(data + 2, count, format);
    if (data[0] & 2) {
        const std::uint32_t claimed = 0x7FFFFFF0u;
        for (int n = 0; n < 4; ++n)
            file[40 + n] = static_cast<std::uint8_t>(claimed >> (8 * n));
    }
    if (data[0] & 4) file.resize(file.size() / 2);
    if (data[0] & 8) std::memcpy(file.data() + 20, data + 2, std::min<std::size_t>(count, 8));
    return file;
}

void checkWav(const std::uint8_t* data, std::size_t size, FuzzReport& report) {
    if (size == 0) return;
    const std::vector<std::uint8_t> file = buildFile(data, size);
    WavAudio audio;
    const WavProblem problem = parseWav(file.data(), file.size(), audio);
    if (problem != WavProblem::none) return;
    const std::size_t frameBytes = static_cast<std::size_t>(audio.channels) * (audio.bitsPerSample / 8);
    report.expect(frameBytes > 0 && audio.samples.size() * frameBytes <= file.size() &&
                      audio.samples.capacity() <= file.size(),
                  "more samples were held than the file's data holds");
    report.expect(std::all_of(audio.samples.begin(), audio.samples.end(),
                              [](float value) { return std::isfinite(value) && std::fabs(value) <= 1.0f; }),
                  "a sample lies outside -1..1");

    FuzzWorkFolder work;
    work.writeFile("sound.wav", file.data(), file.size());
    WavAudio fromFile;
    report.expect(readWavFile(work.programFolder() + "sound.wav", fromFile) == WavProblem::none &&
                      fromFile.samples == audio.samples && fromFile.sampleRate == audio.sampleRate,
                  "the file read from disk differs from its bytes read");

    const DecodedTape tape = decodeTapeSignal(audio.samples, audio.sampleRate);
    // Tape bytes written as the export writes them, holding a block mark, decode whole, sound
    // blocks or damaged ones alike, whatever follows the name blocks.
    if ((data[0] & (1 | 4 | 8)) == 1 && size > 2) {
        const std::vector<std::uint8_t> written(data + 2, data + 2 + std::min<std::size_t>(size - 2, 64));
        const std::uint8_t mark[] = {0x55, 0x3C};
        if (std::search(written.begin(), written.end(), mark, mark + 2) != written.end())
            report.expect(tape.bytes == written, "exported tape bytes decode to other bytes");
    }

    for (const DecodedBlockProblem& bad : tape.problems)
        report.expect(bad.position < tape.bytes.size() && bad.seconds >= 0 &&
                          bad.seconds * audio.sampleRate <= static_cast<double>(audio.samples.size()),
                      "a block problem lies outside the decoded bytes or the recording");
    if (!tape.signalFound()) return;

    // Exported and read again, the decoded bytes stay the same.
    const std::vector<std::uint8_t> exported =
        encodeTapeWav(tape.bytes.data(), tape.bytes.size(), {44100, 16});
    WavAudio again;
    report.expect(parseWav(exported.data(), exported.size(), again) == WavProblem::none,
                  "an exported tape is not a WAV file");
    const DecodedTape decodedAgain = decodeTapeSignal(again.samples, again.sampleRate);
    report.expect(decodedAgain.bytes == tape.bytes, "the decoded bytes, exported, decode to other bytes");

    // Imported onto an empty tape, the file gets the decoded bytes.
    work.writeFile("tape.k7", nullptr, 0);
    startFuzzMachine(3);
    hostRecorder.nextChosenPath = work.programFolder() + "tape.k7";
    mountTape(TapeMount::chooseFile);
    tapeDeck.tapeWriteProtected = false;
    importTapeWav(work.programFolder() + "sound.wav");
    report.expect(work.readFile("tape.k7") == tape.bytes, "the imported tape is not the decoded bytes");
    work.expectConfined(report, heldPaths());
}

const bool registered = registerFuzzCheck("wav", checkWav);

} // namespace
