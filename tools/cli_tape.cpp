// The runner's tape tools.
#include "tools/cli_tape.h"
#include "emulator/c10_trailer.h"
#include "emulator/safe_file.h"
#include "emulator/tape_blocks.h"
#include "emulator/wav_tape.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

int misused(const std::string& message) {
    std::fprintf(stderr,
                 "quodlin-cli: %s\n"
                 "usage: quodlin-cli --list-tape TAPE\n"
                 "       quodlin-cli --tape-to-wav TAPE OUT.wav [--wav-rate 22050|44100] [--wav-bits 8|16]\n"
                 "       quodlin-cli --wav-to-tape IN.wav OUT.k7\n",
                 message.c_str());
    return 2;
}

// The tape bytes of a .k7, .cas or .c10 file (a .c10 trailer left out, and put in `trailer`
// when given); false when the file cannot be read.
bool readTape(const std::string& path, std::vector<std::uint8_t>& bytes,
              std::vector<std::uint8_t>* trailer = nullptr) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    if (isC10Path(path)) {
        const C10Split split = splitC10Trailer(bytes.data(), bytes.size());
        if (split.trailer == C10Trailer::damaged)
            std::fprintf(stderr,
                         "quodlin-cli: warning: the .c10 trailer of %s is damaged; read as tape bytes\n",
                         path.c_str());
        if (trailer)
            trailer->assign(bytes.begin() + static_cast<std::ptrdiff_t>(split.tapeLength), bytes.end());
        bytes.resize(split.tapeLength);
    }
    return true;
}

int listTape(const std::string& path) {
    std::vector<std::uint8_t> bytes, trailer;
    if (!readTape(path, bytes, &trailer)) {
        std::fprintf(stderr, "quodlin-cli: cannot read %s\n", path.c_str());
        return 1;
    }
    for (const TapeFileEntry& file : findTapeFiles(bytes.data(), bytes.size())) {
        std::printf("%7zu  %-8s  %-5s  ASCII %d  GAP %d", file.position, file.name.c_str(),
                    tapeFileTypeName(file.fileType).c_str(), file.ascii ? 1 : 0, file.gaps ? 1 : 0);
        if (file.fileType == 2) std::printf("  START $%04X  EXEC $%04X", file.loadAddress, file.execAddress);
        for (std::size_t bad : file.badBlocks)
            std::printf("  BAD CHECKSUM AT %zu", bad);
        if (!file.ended) std::printf("  NO END BLOCK");
        std::printf("\n");
    }
    if (!trailer.empty()) {
        std::printf("CUE TRAILER AT %zu\n", bytes.size());
        for (const C10Entry& entry : c10Entries(trailer.data(), trailer.size()))
            std::printf("  %s\n", c10EntryText(entry).c_str());
    }
    return 0;
}

int tapeToWav(const std::string& tapePath, const std::string& wavPath, WavFormat format) {
    std::vector<std::uint8_t> bytes;
    if (!readTape(tapePath, bytes)) {
        std::fprintf(stderr, "quodlin-cli: cannot read %s\n", tapePath.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> wav = encodeTapeWav(bytes.data(), bytes.size(), format);
    if (!replaceFileSafely(wavPath, wav.data(), wav.size())) {
        std::fprintf(stderr, "quodlin-cli: cannot write %s\n", wavPath.c_str());
        return 1;
    }
    return 0;
}

int wavToTape(const std::string& wavPath, const std::string& tapePath) {
    WavAudio audio;
    const WavProblem problem = readWavFile(wavPath, audio);
    if (problem != WavProblem::none) {
        std::fprintf(stderr, "quodlin-cli: %s %s\n", wavPath.c_str(), wavProblemText(problem));
        return 1;
    }
    if (audio.truncated)
        std::fprintf(stderr, "quodlin-cli: warning: %s is truncated; what it holds is read\n",
                     wavPath.c_str());
    const DecodedTape tape = decodeTapeSignal(audio.samples, audio.sampleRate);
    if (!tape.signalFound()) {
        std::fprintf(stderr, "quodlin-cli: no tape signal in %s\n", wavPath.c_str());
        return 1;
    }
    int status = 0;
    for (const DecodedBlockProblem& bad : tape.problems) {
        std::fprintf(stderr, "quodlin-cli: block at byte %zu (%.3f s into the recording) %s\n", bad.position,
                     bad.seconds, bad.cutShort ? "is cut short" : "has a bad checksum");
        status = 1;
    }
    if (!replaceFileSafely(tapePath, tape.bytes.data(), tape.bytes.size())) {
        std::fprintf(stderr, "quodlin-cli: cannot write %s\n", tapePath.c_str());
        return 1;
    }
    std::printf("%zu bytes, %zu blocks, %zu bad\n", tape.bytes.size(), tape.blocks, tape.problems.size());
    return status;
}

} // namespace

std::optional<int> runTapeTool(int argc, char** argv) {
    std::string tool;
    std::vector<std::string> files;
    WavFormat format;
    bool formatGiven = false;
    bool isTool = false;
    for (int n = 1; n < argc; ++n) {
        const std::string option = argv[n];
        if (option == "--list-tape" || option == "--tape-to-wav" || option == "--wav-to-tape") isTool = true;
    }
    if (!isTool) return std::nullopt;
    for (int n = 1; n < argc; ++n) {
        const std::string option = argv[n];
        if (option == "--list-tape" || option == "--tape-to-wav" || option == "--wav-to-tape") {
            if (!tool.empty()) return misused("only one tape tool at a time");
            tool = option;
            const int count = option == "--list-tape" ? 1 : 2;
            if (n + count >= argc) return misused(option + " needs " + (count == 1 ? "a file" : "two files"));
            for (int k = 0; k < count; ++k)
                files.emplace_back(argv[++n]);
        } else if (option == "--wav-rate" || option == "--wav-bits") {
            if (n + 1 >= argc) return misused(option + " needs a value");
            const std::string value = argv[++n];
            formatGiven = true;
            if (option == "--wav-rate") {
                if (value != "22050" && value != "44100") return misused("--wav-rate takes 22050 or 44100");
                format.sampleRate = std::stoi(value);
            } else {
                if (value != "8" && value != "16") return misused("--wav-bits takes 8 or 16");
                format.bitsPerSample = std::stoi(value);
            }
        } else {
            return misused(option + " does not go with a tape tool");
        }
    }
    if (formatGiven && tool != "--tape-to-wav")
        return misused("--wav-rate and --wav-bits go with --tape-to-wav");
    if (tool == "--list-tape") return listTape(files[0]);
    if (tool == "--tape-to-wav") return tapeToWav(files[0], files[1], format);
    return wavToTape(files[0], files[1]);
}
