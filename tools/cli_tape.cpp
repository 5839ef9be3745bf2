// The runner's tape tools.
#include "tools/cli_tape.h"
#include "devices/tape_deck.h"
#include "emulator/basic_listing.h"
#include "emulator/basic_tape.h"
#include "emulator/c10_trailer.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/regular_file.h"
#include "emulator/safe_file.h"
#include "emulator/tape_blocks.h"
#include "emulator/wav_tape.h"
#include "tools/cli_options.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace {

int misused(const std::string& message) {
    std::fprintf(stderr,
                 "quodlin-cli: %s\n"
                 "usage: quodlin-cli --list-tape TAPE\n"
                 "       quodlin-cli --tape-to-wav TAPE OUT.wav [--wav-rate 22050|44100] [--wav-bits 8|16]\n"
                 "       quodlin-cli --wav-to-tape IN.wav OUT.k7\n"
                 "       quodlin-cli --list-basic TAPE [--ascii] [--cr-line-ends]\n"
                 "       quodlin-cli --text-to-tape LISTING OUT.k7|OUT.c10|OUT.cas\n",
                 message.c_str());
    return 2;
}

// The tape bytes of a .k7, .cas or .c10 file (a .c10 trailer left out, and put in `trailer`
// when given), no more than the deck takes; false, with a message, when the file cannot be
// read.
bool readTape(const std::string& path, std::vector<std::uint8_t>& bytes,
              std::vector<std::uint8_t>* trailer = nullptr) {
    const FileRead read = readRegularFile(path, static_cast<std::size_t>(maxTapeSize), bytes);
    if (read == FileRead::tooLarge) {
        std::fprintf(stderr, "quodlin-cli: cannot read %s: it is larger than a tape (16 MiB)\n",
                     path.c_str());
        return false;
    }
    if (read != FileRead::read) {
        std::fprintf(stderr, "quodlin-cli: cannot read %s: it %s\n", path.c_str(), fileReadProblemText(read));
        return false;
    }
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
    if (!readTape(path, bytes, &trailer)) return 1;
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

// A refused input: the message, status 2.
int refused(const std::string& message) {
    std::fprintf(stderr, "quodlin-cli: %s\n", message.c_str());
    return 2;
}

std::string lowerExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

int listBasic(const std::string& path, ListingStyle style) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return refused(path + " is not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > static_cast<std::uintmax_t>(maxTapeSize))
        return refused(path + " is larger than a tape (" + std::to_string(maxTapeSize / (1024 * 1024)) +
                       " MiB)");
    std::vector<std::uint8_t> bytes;
    if (!readTape(path, bytes)) return refused("cannot read " + path);
    const std::vector<TapeBasicProgram> programs = basicProgramsOnTape(bytes.data(), bytes.size());
    if (programs.empty()) return refused(path + " holds no BASIC program");
    int status = 0;
    for (std::size_t n = 0; n < programs.size(); ++n) {
        const TapeBasicProgram& program = programs[n];
        if (programs.size() > 1) {
            std::fprintf(stderr, "quodlin-cli: %s at byte %zu\n", program.name.c_str(), program.position);
            if (n > 0) std::fputs(style.machineLineEnds ? "\r" : "\n", stdout);
        }
        std::string text;
        if (program.ascii) { // saved as its listing: the machine's line ends as asked
            for (std::uint8_t c : program.bytes)
                text += c == '\r' && !style.machineLineEnds ? '\n'
                        : c >= 0x80 && style.plainAscii     ? graphicsStandIn
                                                            : static_cast<char>(c);
        } else {
            text = listBasicProgram(program.bytes.data(), program.bytes.size(), style);
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
        if (!program.whole) {
            std::fprintf(stderr, "quodlin-cli: %s on %s is damaged or cut short: listed as far as it goes\n",
                         program.name.c_str(), path.c_str());
            status = 1;
        }
    }
    return status;
}

int textToTape(const std::string& listingPath, const std::string& tapePath) {
    const std::string extension = lowerExtension(tapePath);
    if (extension != ".k7" && extension != ".c10" && extension != ".cas")
        return misused("--text-to-tape writes a .k7, .c10 or .cas file");
    std::vector<std::uint8_t> text;
    const TextFileProblem problem = readSimulationFile(listingPath, text);
    if (problem != TextFileProblem::none) return refused(textFileProblemText(problem, listingPath, 1));
    const TokenisedListing listing = tokeniseListing(text);
    for (const ListingProblem& bad : listing.problems)
        std::fprintf(stderr, "quodlin-cli: %s: %s\n", listingPath.c_str(), bad.reason.c_str());
    if (!listing.problems.empty()) return 2;
    if (listing.program.size() <= 2) return refused(listingPath + " holds no program line");
    if (listing.program.size() > 0xFFFF) return refused(listingPath + " makes a program larger than 64 KiB");
    std::string name = std::filesystem::path(tapePath).stem().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const std::vector<std::uint8_t> tape = basicTapeBytes(name.substr(0, 8), listing.program);
    if (!replaceFileSafely(tapePath, tape.data(), tape.size())) {
        std::fprintf(stderr, "quodlin-cli: cannot write %s\n", tapePath.c_str());
        return 1;
    }
    return 0;
}

int tapeToWav(const std::string& tapePath, const std::string& wavPath, WavFormat format) {
    std::vector<std::uint8_t> bytes;
    if (!readTape(tapePath, bytes)) return 1;
    const WavExport written = writeTapeWav(wavPath, bytes.data(), bytes.size(), format);
    if (written == WavExport::tooLarge) {
        std::fprintf(stderr, "quodlin-cli: cannot write %s: the audio would be larger than 1 GiB\n",
                     wavPath.c_str());
        return 1;
    }
    if (written != WavExport::written) {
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
    DecodedTape tape;
    try {
        tape = decodeTapeSignal(audio.samples, audio.sampleRate);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "quodlin-cli: %s is too large to decode\n", wavPath.c_str());
        return 1;
    }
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

// The tape tool the command line asks for, with its files and choices.
struct TapeToolRun {
    std::string tool;
    std::vector<std::string> files;
    WavFormat format;
    bool formatGiven = false;
    ListingStyle style;
    bool styleGiven = false;
};

void declareTapeTools(CLI::App& app, TapeToolRun& run) {
    const std::string group = "Tape tools (they run without the machine, then stop)";
    const auto refusal = [&run] { return run.tool.empty() ? std::string() : "only one tape tool at a time"; };
    const auto oneFile = [&](const std::string& name, const std::string& valueName,
                             const std::string& description) {
        CLI::Option* option =
            addText(app, name, valueName, description, [&run, name](const std::string& file) {
                run.tool = name;
                run.files = {file};
            });
        setMissingValueText(option, name + " needs a file");
        setRefusal(option, refusal);
        option->group(group);
    };
    const auto twoFiles = [&](const std::string& name, const std::string& valueNames,
                              const std::string& description) {
        CLI::Option* option = addTextPair(app, name, valueNames, description,
                                          [&run, name](const std::string& first, const std::string& second) {
                                              run.tool = name;
                                              run.files = {first, second};
                                          });
        setMissingValueText(option, name + " needs two files");
        setRefusal(option, refusal);
        option->group(group);
    };
    oneFile("--list-tape", "TAPE",
            "list the files of a .k7, .c10 or .cas tape (and a .c10 trailer's\n"
            "frequencies, data ranges and silences)");
    twoFiles("--tape-to-wav", "TAPE OUT.wav", "write the tape as audio (--wav-rate, --wav-bits)");
    addChoice(app, "--wav-rate", {"22050", "44100"}, "the audio's samples a second (default 22050)",
              [&run](const std::string& rate) {
                  run.formatGiven = true;
                  run.format.sampleRate = std::stoi(rate);
              })
        ->group(group);
    addChoice(app, "--wav-bits", {"8", "16"}, "the audio's bits a sample (default 8)",
              [&run](const std::string& bits) {
                  run.formatGiven = true;
                  run.format.bitsPerSample = std::stoi(bits);
              })
        ->group(group);
    twoFiles("--wav-to-tape", "IN.wav OUT.k7", "decode a recording of a tape into its bytes");
    oneFile("--list-basic", "TAPE",
            "print each BASIC program of a tape as LIST shows it (bytes above\n"
            "127 and lower case as they are)");
    addSwitch(app, "--ascii", "with --list-basic: '#' for bytes above 127", [&run] {
        run.styleGiven = true;
        run.style.plainAscii = true;
    })->group(group);
    addSwitch(app, "--cr-line-ends", "with --list-basic: lines ended by CR, as the machine ends them",
              [&run] {
                  run.styleGiven = true;
                  run.style.machineLineEnds = true;
              })
        ->group(group);
    twoFiles("--text-to-tape", "LISTING OUT",
             "tokenise a BASIC listing (LF, CRLF or CR line ends) into\n"
             "a tape (.k7, .c10 or .cas) that CLOAD loads as if the lines had\n"
             "been typed and saved with CSAVE; a line the ROM would not take is\n"
             "reported and nothing is written");
}

TapeToolRun tapeToolRun;

// The tape tools' options, without the runner's (no --help among them); declared once, for
// the process, as the options' texts are kept by option (tools/cli_options.h).
CLI::App& tapeToolOptions() {
    static CLI::App app{"", "quodlin-cli"};
    static bool declared = false;
    if (!declared) {
        app.set_help_flag();
        declareTapeTools(app, tapeToolRun);
        declared = true;
    }
    return app;
}

} // namespace

std::string tapeToolHelp() {
    CLI::App& app = tapeToolOptions();
    CLI::Formatter formatter;
    formatter.column_width(helpColumnWidth);
    std::string lines = formatter.make_groups(&app, CLI::AppFormatMode::Normal);
    lines.erase(0, lines.find_first_not_of('\n'));
    return lines;
}

std::optional<int> runTapeTool(int argc, char** argv) {
    const auto isToolName = [](const std::string& option) {
        return option == "--list-tape" || option == "--tape-to-wav" || option == "--wav-to-tape" ||
               option == "--list-basic" || option == "--text-to-tape";
    };
    bool isTool = false;
    for (int n = 1; n < argc; ++n)
        if (isToolName(argv[n])) isTool = true;
    if (!isTool) return std::nullopt;
    CLI::App& app = tapeToolOptions();
    const TapeToolRun& run = tapeToolRun;
    const ParseOutcome outcome = parseCommandLine(app, argc, argv, [](const std::string& argument) {
        return argument + " does not go with a tape tool";
    });
    if (outcome.misuse) return misused(outcome.misuse->message); // (no --help among the tools' options)
    if (run.formatGiven && run.tool != "--tape-to-wav")
        return misused("--wav-rate and --wav-bits go with --tape-to-wav");
    if (run.styleGiven && run.tool != "--list-basic")
        return misused("--ascii and --cr-line-ends go with --list-basic");
    const std::vector<std::string>& files = run.files;
    if (run.tool == "--list-tape") return listTape(files[0]);
    if (run.tool == "--tape-to-wav") return tapeToWav(files[0], files[1], run.format);
    if (run.tool == "--list-basic") return listBasic(files[0], run.style);
    if (run.tool == "--text-to-tape") return textToTape(files[0], files[1]);
    return wavToTape(files[0], files[1]);
}
