// Running a tape, a listing, a snapshot or a disk in one action.
#include "emulator/run_file.h"
#include "devices/tape_deck.h"
#include "emulator/basic_listing.h"
#include "emulator/c10_trailer.h"
#include "emulator/frontend.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/open_given_file.h"
#include "emulator/power_on.h"
#include "emulator/settings.h"
#include "emulator/tape_blocks.h"
#include "emulator/tape_files.h"
#include "emulator/texts.h"
#include "emulator/wav_tape_file.h"
#include "machine/machine_type.h"
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t ramEnd4K = 0x5000; // past the 4K machines' RAM

RunOutcome refused(int row, const std::string& value) {
    RunOutcome outcome;
    outcome.problemRow = row;
    outcome.problemValue = value;
    return outcome;
}

bool isFourK(int machineType) {
    return machineType == mc10Type4K || machineType == aliceType4K;
}

// The machine restarted at its BASIC prompt, as the MC10+16K when `needs16K` on a 4K type.
void restartFor(bool needs16K, RunOutcome& outcome) {
    if (needs16K && isFourK(settings.machineType)) {
        settings.machineType = mc10Type16K;
        outcome.switchedTo16K = true;
        updateMediaMenu();
    }
    hardReset();
}

void typeText(const std::string& text) {
    startSimulationText(std::vector<std::uint8_t>(text.begin(), text.end()));
}

RunOutcome runTape(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        if (fs::exists(path, error)) return refused(textRow::runNotRegularFile, path);
        // A new name: a new, empty tape to record on, as the File menu makes it (not a WAV).
        if (isWavPath(path)) return refused(textRow::runNotRegularFile, path);
        std::string problem;
        RunOutcome outcome;
        outcome.ran = openGivenFile(path, problem);
        return outcome;
    }
    std::vector<std::uint8_t> bytes;
    if (isWavPath(path)) {
        if (!readWavTapeBytes(path, bytes)) return refused(textRow::runUnreadableTape, path);
    } else {
        const std::uintmax_t size = fs::file_size(path, error);
        if (error || size > static_cast<std::uintmax_t>(maxTapeSize))
            return refused(textRow::runUnreadableTape, path);
        bytes.resize(static_cast<std::size_t>(size));
        std::ifstream in(path, std::ios::binary);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!in || static_cast<std::uintmax_t>(in.gcount()) != size)
            return refused(textRow::runUnreadableTape, path);
        if (isC10Path(path)) bytes.resize(splitC10Trailer(bytes.data(), bytes.size()).tapeLength);
    }
    const std::vector<TapeFileEntry> files = findTapeFiles(bytes.data(), bytes.size());
    if (files.empty() || (files[0].fileType != 0 && files[0].fileType != 2))
        return refused(textRow::runNoProgram, path);
    const TapeFileEntry& first = files[0];
    // A BASIC file's name block holds its length where machine code has its load address.
    const bool needs16K =
        first.fileType == 0
            ? basicProgramStart + std::uint32_t{first.loadAddress} > ramEnd4K
            : first.loadAddress + first.dataBytes > ramEnd4K ||
                  (first.execAddress >= ramEnd4K && first.execAddress < 0xC000); // not the ROM

    mountTapeFile(path);
    if (!tapeDeck.tapeLoaded || tapeFilePath() != path) return {}; // reported by the deck's warning
    RunOutcome outcome;
    restartFor(needs16K, outcome); // the restart mounts the tape again, rewound
    if (!tapeDeck.tapeLoaded) return {};
    typeText(first.fileType == 0 ? "CLOAD\rRUN\r" : "CLOADM\rEXEC\r");
    outcome.ran = true;
    return outcome;
}

RunOutcome runListing(const std::string& path) {
    std::vector<std::uint8_t> text;
    const TextFileProblem problem = readSimulationFile(path, text);
    if (problem == TextFileProblem::notRegularFile || problem == TextFileProblem::missing)
        return refused(textRow::runNotRegularFile, path);
    if (problem == TextFileProblem::tooLarge) return refused(textRow::textFileTooLarge, path);
    if (problem != TextFileProblem::none) return refused(textRow::textFileUnreadable, path);
    const TokenisedListing listing = tokeniseListing(text);
    if (!listing.problems.empty())
        return refused(textRow::runListingRefused, path + ": " + listing.problems[0].reason);
    if (listing.program.size() <= 2) return refused(textRow::runNoProgramLine, path);
    RunOutcome outcome;
    restartFor(basicProgramStart + listing.program.size() > ramEnd4K, outcome);
    std::string typed = "NEW\r";
    typed.append(text.begin(), text.end());
    typed += "\rRUN\r";
    typeText(typed);
    outcome.ran = true;
    return outcome;
}

} // namespace

RunFileKind runFileKind(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".k7" || extension == ".c10" || extension == ".cas" || extension == ".wav")
        return RunFileKind::tape;
    if (extension == ".txt" || extension == ".bas" || extension == ".asc") return RunFileKind::listing;
    if (extension == ".mrx") return RunFileKind::snapshot;
    if (extension == ".fd") return RunFileKind::disk;
    return RunFileKind::unknown;
}

RunOutcome runFile(const std::string& given) {
    // Relative names are the user's, from the folder the program started in.
    std::error_code error;
    const fs::path absolute = fs::absolute(given, error);
    const std::string path = error ? given : absolute.string();
    if (fs::is_directory(path, error)) return refused(textRow::runNotRegularFile, path); // a dropped folder
    const RunFileKind kind = runFileKind(path);
    if (kind == RunFileKind::unknown) return refused(textRow::runUnknownKind, path);
    switch (kind) {
    case RunFileKind::tape: return runTape(path);
    case RunFileKind::listing: return runListing(path);
    default: break;
    }
    if (!fs::is_regular_file(path, error)) return refused(textRow::runNotRegularFile, path);
    std::string problem;
    RunOutcome outcome;
    outcome.ran = openGivenFile(path, problem); // a snapshot restored, a disk in drive 0
    return outcome;
}

std::string runProblemText(const RunOutcome& outcome, int language) {
    if (outcome.ran || outcome.problemRow == 0) return {};
    return uiTextWithIn(outcome.problemRow, outcome.problemValue, language);
}
