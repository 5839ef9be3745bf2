// Mounting, unloading and writing back the tape.
#include "emulator/tape_files.h"
#include "devices/tape_deck.h"
#include "emulator/c10_trailer.h"
#include "emulator/file_problems.h"
#include "emulator/frontend.h"
#include "emulator/media_slots.h"
#include "emulator/program_folder.h"
#include "emulator/regular_file.h"
#include "emulator/safe_file.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "emulator/wav_tape_file.h"
#include "machine/host.h"
#include "machine/slice.h"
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

// The bytes a WAV recording decodes to, with room to record after them as for a tape file.
bool readWavTape(const std::string& path, std::vector<std::uint8_t>& image, std::int32_t& length) {
    std::vector<std::uint8_t> bytes;
    if (!readWavTapeBytes(path, bytes) || bytes.size() > static_cast<std::size_t>(maxTapeSize)) return false;
    length = static_cast<std::int32_t>(bytes.size());
    bytes.resize(bytes.size() + 4096, 0);
    image = std::move(bytes);
    return true;
}

} // namespace

std::string tapeFilePath() {
    return mediaSlots.tapeFolder + mediaSlots.tapeFileName;
}

namespace {

bool writeTapeTo(const std::string& path) {
    // A .c10 trailer goes back after the bytes.
    return writeTapeBytes(path, tapeDeck.tapeImage.data(), static_cast<std::size_t>(tapeDeck.tapeLength));
}

void markWritten() {
    tapeDeck.tapeModified = false;
    tapeDeck.recordingUnwritten = false;
    tapeDeck.endBlockRecordedAt = 0;
}

} // namespace

WriteBack flushTape(bool reportFailure) {
    if (!tapeDeck.tapeLoaded || !tapeDeck.tapeModified) return WriteBack::nothingToWrite;
    const WriteBack result = writeBackSlot(FileKind::tape, writeTapeTo, markWritten);
    if (result == WriteBack::written) markWritten();
    if (result == WriteBack::failed && reportFailure) // kept; tried again at the next flush
        reportTapeProblem(textRow::tapeWriteError, tapeFilePath(), writeProblemOf(tapeFilePath()));
    return result;
}

void writeBackFinishedRecording() {
    if (!tapeDeck.recordingUnwritten) return;
    const std::uint64_t due = tapeDeck.endBlockRecordedAt != 0
                                  ? tapeDeck.endBlockRecordedAt + cyclesOf(endBlockSettleSeconds)
                                  : tapeDeck.lastRecordedAt + cyclesOf(recordingIdleSeconds);
    if (sliceClock.cyclesExecuted < due) return;
    // Before the write: a question box lets ticks run meanwhile.
    tapeDeck.recordingUnwritten = false;
    tapeDeck.endBlockRecordedAt = 0;
    flushTape();
}

bool tapeGivesWay(bool atExit) {
    const WriteBack flush = flushTape(false);
    if (settled(flush)) return true;
    if (flush == WriteBack::declined && atExit) return true; // a deliberate No: not asked about again
    std::string failedPath = tapeFilePath();
    for (;;) {
        switch (askUnwrittenImage(FileKind::tape, failedPath, !atExit)) {
        case ImageChoice::cancel:
            if (!atExit) return false; // kept in memory, still changed
            [[fallthrough]];
        case ImageChoice::drop:
            markWritten(); // dropped at the user's word
            forgetRecording();
            return true;
        case ImageChoice::overwrite: // not offered here
        case ImageChoice::saveElsewhere: break;
        }
        const std::optional<std::string> chosen = chooseSaveFile(FileKind::tape, failedPath);
        if (!chosen) continue; // cancelled: the question again
        if (!writeTapeTo(*chosen)) {
            failedPath = *chosen;
            continue;
        }
        // The copy holds the recordings: the slot names it from now on (and the next run mounts it).
        splitChosenPath(FileKind::tape, *chosen);
        mediaSlots.unconfirmed[slotIndex(FileKind::tape)] = false; // the user chose it
        noteSlotFile(FileKind::tape);
        markWritten();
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

// Reads the slot's file into the deck; `userNamedIt`: the user named it (a new name creates it).
void mountSlotFile(bool userNamedIt);

} // namespace

void mountTape(TapeMount mount) {
    if (mount == TapeMount::slotFile) {
        if (!tapeGivesWay(false)) return; // the image in memory has not reached its file: kept
        if (!tapeDeck.tapeDeviceSelected || mediaSlots.tapeFileName.empty()) return;
        mountSlotFile(false);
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
    mediaSlots.unconfirmed[slotIndex(FileKind::tape)] = false; // the user chose this file
    mountSlotFile(true);
}

namespace {

void mountSlotFile(bool userNamedIt) {
    const std::string path = tapeFilePath();
    std::error_code error;
    const bool exists = fs::exists(path, error);
    if (!exists && userNamedIt && !isWavPath(path) && std::ofstream(path, std::ios::binary))
        tapeDeck.tapeWriteProtected = false; // a new tape exists to be recorded on

    std::vector<std::uint8_t> image;
    std::int32_t length = 0;
    const bool wav = isWavPath(path); // a recording: its decoded bytes, never written back
    const FileRead read = wav ? (readWavTape(path, image, length) ? FileRead::read : FileRead::unreadable)
                              : readTapeFile(path, image, length);
    if (read != FileRead::read) {
        clearTapeImage();
        mediaSlots.tapeFolder = emulator.programFolder;
        mediaSlots.tapeFileName.clear();
        if (userNamedIt || exists) reportTapeProblem(textRow::tapeOpenError, path, readProblemOf(path, read));
        refresh();
        return;
    }
    takeC10Trailer(path, image, length); // a .c10 trailer is no part of the tape's bytes
    if (wav) tapeDeck.tapeWriteProtected = true;
    tapeDeck.tapeImage = std::move(image);
    tapeDeck.tapeLength = length;
    tapeDeck.tapeCapacity = static_cast<std::int32_t>(tapeDeck.tapeImage.size());
    tapeDeck.tapeModified = false;
    noteSlotFile(FileKind::tape);
    tapeDeck.tapeLoaded = true;
    tapeDeck.tapePosition = 0;
    forgetRecording();
    refresh();
}

} // namespace
