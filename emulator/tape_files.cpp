// Mounting, unloading and writing back the tape.
#include "emulator/tape_files.h"
#include "core/host.h"
#include "core/slice.h"
#include "devices/tape_deck.h"
#include "emulator/c10_trailer.h"
#include "emulator/file_problems.h"
#include "emulator/frontend.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/regular_file.h"
#include "emulator/safe_file.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A finished end-of-file block is written back after this much more (its closing byte);
// other recordings this long after their last byte.
constexpr double endBlockSettleSeconds = 0.25;
constexpr double recordingIdleSeconds = 2.0;

std::uint64_t cyclesOf(double seconds) {
    return static_cast<std::uint64_t>(seconds * settings.cpuSpeedKHz * 1000.0);
}

void refresh() {
    updateStatusBar();
    updateMediaMenu();
    refreshTapeUnit();
}

// The whole file; what went wrong when it is no regular file, cannot be read whole or is too big.
FileRead readTapeFile(const std::string& path, std::vector<std::uint8_t>& image, std::int32_t& length) {
    const FileRead read = readRegularFile(path, static_cast<std::size_t>(maxTapeSize), image);
    if (read != FileRead::read) return read;
    length = static_cast<std::int32_t>(image.size());
    try {
        image.resize(image.size() + 4096, 0); // room to record past the end
    } catch (const std::bad_alloc&) {
        return FileRead::unreadable;
    }
    return FileRead::read;
}

// The box text of a tape that could not be read or written: the usual line, then the path and why.
void reportTapeProblem(int row, const std::string& path, FileProblem problem) {
    reportFileProblem(std::string(uiText(row)) + "\n" + fileProblemText(path, problem));
}

} // namespace

std::string tapeFilePath() {
    return mediaSlots.tapeFolder + mediaSlots.tapeFileName;
}

TapeFlush flushTape(bool reportFailure) {
    if (!tapeDeck.tapeLoaded || !tapeDeck.tapeModified) return TapeFlush::nothingToWrite;
    if (tapeDeck.writeBackNeedsConfirmation) {
        // A snapshot brought this path: the file it names may hold something else.
        if (!confirmWriteBack(tapeFilePath())) return TapeFlush::declined; // kept in memory, still changed
        tapeDeck.writeBackNeedsConfirmation = false;
    }
    if (!writeTapeBytes(tapeFilePath(), tapeDeck.tapeImage.data(), // a .c10 trailer goes back after them
                        static_cast<std::size_t>(tapeDeck.tapeLength))) {
        if (reportFailure) // kept; tried again at the next flush
            reportTapeProblem(textRow::tapeWriteError, tapeFilePath(), writeProblemOf(tapeFilePath()));
        return TapeFlush::failed;
    }
    tapeDeck.tapeModified = false;
    tapeDeck.recordingUnwritten = false;
    tapeDeck.endBlockRecordedAt = 0;
    return TapeFlush::written;
}

void writeBackFinishedRecording() {
    if (!tapeDeck.recordingUnwritten) return;
    const std::uint64_t due = tapeDeck.endBlockRecordedAt != 0
                                  ? tapeDeck.endBlockRecordedAt + cyclesOf(endBlockSettleSeconds)
                                  : tapeDeck.lastRecordedAt + cyclesOf(recordingIdleSeconds);
    if (slice.cyclesExecuted < due) return;
    // Before the write: a question box lets ticks run meanwhile.
    tapeDeck.recordingUnwritten = false;
    tapeDeck.endBlockRecordedAt = 0;
    flushTape();
}

bool tapeGivesWay(bool atExit) {
    const TapeFlush flush = flushTape(false);
    if (flush == TapeFlush::declined && atExit) return true; // a deliberate No: not asked about again
    if (flush == TapeFlush::nothingToWrite || flush == TapeFlush::written) return true;
    std::string failedPath = tapeFilePath();
    for (;;) {
        switch (askAboutUnwrittenChanges(FileKind::tape, failedPath, !atExit)) {
        case UnwrittenChoice::keep:
            if (!atExit) return false; // kept in memory, still changed
            [[fallthrough]];
        case UnwrittenChoice::discard:
            tapeDeck.tapeModified = false; // dropped at the user's word
            forgetRecording();
            return true;
        case UnwrittenChoice::saveElsewhere: break;
        }
        const std::optional<std::string> chosen = chooseSaveFile(FileKind::tape, failedPath);
        if (!chosen) continue; // cancelled: the question again
        if (!writeTapeBytes(*chosen, tapeDeck.tapeImage.data(),
                            static_cast<std::size_t>(tapeDeck.tapeLength))) {
            failedPath = *chosen;
            continue;
        }
        // The copy holds the recordings: the slot names it from now on (and the next run mounts it).
        splitChosenPath(FileKind::tape, *chosen);
        tapeDeck.tapeModified = false;
        forgetRecording();
        refresh();
        return true;
    }
}

void unloadTape() {
    if (!tapeGivesWay(false)) return; // not written back: kept rather than lost
    mediaSlots.tapeFileName.clear();
    tapeDeck.tapeWriteProtected = true;
    clearTapeImage();
    refresh();
}

namespace {

// Reads the slot's file into the deck; `choose` 1: the user named it (a new name creates it).
void mountSlotFile(int choose);

} // namespace

void mountTape(int choose) {
    if (choose == 0) {
        if (!tapeGivesWay(false)) return; // the image in memory has not reached its file: kept
        if (!tapeDeck.tapeDeviceSelected || mediaSlots.tapeFileName.empty()) return;
        mountSlotFile(0);
        return;
    }
    // The user picks first: a cancelled choice leaves the mounted tape in place.
    const std::optional<std::string> chosen = chooseFile(FileKind::tape);
    if (chosen) mountTapeFile(*chosen);
}

void mountTapeFile(const std::string& chosen) {
    if (!mediaSlots.tapeFileName.empty())
        unloadTape();
    else if (!tapeGivesWay(false))
        return;
    if (tapeDeck.tapeModified) return; // the old tape could not be written back: kept
    splitChosenPath(FileKind::tape, chosen);
    tapeDeck.writeBackNeedsConfirmation = false; // the user chose this file
    mountSlotFile(1);
}

namespace {

void mountSlotFile(int choose) {
    const bool confirmationPending = tapeDeck.writeBackNeedsConfirmation;
    const std::string path = tapeFilePath();
    std::error_code error;
    const bool exists = fs::exists(path, error);
    if (!exists && choose == 1 && std::ofstream(path, std::ios::binary))
        tapeDeck.tapeWriteProtected = false; // a new tape exists to be recorded on

    std::vector<std::uint8_t> image;
    std::int32_t length = 0;
    const FileRead read = readTapeFile(path, image, length);
    if (read != FileRead::read) {
        clearTapeImage();
        mediaSlots.tapeFolder = emulator.programFolder;
        mediaSlots.tapeFileName.clear();
        if (choose == 1 || exists) reportTapeProblem(textRow::tapeOpenError, path, readProblemOf(path, read));
        refresh();
        return;
    }
    takeC10Trailer(path, image, length); // a .c10 trailer is no part of the tape's bytes
    tapeDeck.tapeImage = std::move(image);
    tapeDeck.tapeLength = length;
    tapeDeck.tapeCapacity = static_cast<std::int32_t>(tapeDeck.tapeImage.size());
    tapeDeck.tapeModified = false;
    // A path that a snapshot brought stays unconfirmed through hard resets.
    tapeDeck.writeBackNeedsConfirmation = confirmationPending;
    tapeDeck.tapeLoaded = true;
    tapeDeck.tapePosition = 0;
    forgetRecording();
    refresh();
}

} // namespace
