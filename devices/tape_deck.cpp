// Mounting, writing back and moving the tape, and the two byte traps.
//
// Beyond the plain rules: a file that cannot be read whole, or is larger than maxTapeSize,
// is refused like an unreadable one (warning 28); a write-back that fails keeps the image
// marked as changed and is reported, and while it has not succeeded the image is neither
// dropped by an unload nor replaced by a new mount, so no recorded byte is lost. A recording
// reaches its file without waiting for an unload: once the machine has written the
// end-of-file block of its tape format, or two seconds after the last byte it wrote.
//
// The machine's tape blocks, as the ROM writes them: a leader of $55 bytes, then $55 $3C,
// the block type ($00 name, $01 data, $FF end of file), the data length, the data, a
// checksum and a closing $55.
#include "devices/tape_deck.h"
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <system_error>
#include "emulator/media_slots.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "core/cpu6803.h"
#include "core/host.h"
#include "emulator/safe_file.h"
#include "core/slice.h"

TapeDeck tapeDeck;

namespace fs = std::filesystem;

namespace {

std::string tapePath() { return tapeFilePath(); }

// What the recorded bytes show of the block they belong to.
enum BlockWatch { inLeader, atType, atLength, inEndBlock, afterEndBlock };

// A finished end-of-file block is written back after this much more (its closing byte).
constexpr double endBlockSettleSeconds = 0.25;
constexpr double recordingIdleSeconds = 2.0;

std::uint64_t cyclesOf(double seconds) {
    return static_cast<std::uint64_t>(seconds * settings.cpuSpeedKHz * 1000.0);
}

// Follows the blocks in the bytes recorded and sets when the image is due for writing back.
void noteRecordedByte(std::uint8_t byte) {
    TapeDeck& deck = tapeDeck;
    const std::uint64_t now = slice.cyclesExecuted;
    // Past an end block the write-back already due stays as it is.
    if (deck.blockWatch != afterEndBlock || deck.writeBackDueAt == 0)
        deck.writeBackDueAt = now + cyclesOf(recordingIdleSeconds);
    switch (deck.blockWatch) {
    case atType: deck.blockWatch = byte == 0xFF ? atLength : inLeader; break;
    case atLength:
        deck.blockBytesLeft = byte + 1; // the data, then the checksum
        deck.blockWatch = inEndBlock;
        break;
    case inEndBlock:
        if (--deck.blockBytesLeft == 0) {
            deck.blockWatch = afterEndBlock;
            deck.writeBackDueAt = now + cyclesOf(endBlockSettleSeconds);
        }
        break;
    default:
        if (deck.lastRecordedByte == 0x55 && byte == 0x3C) deck.blockWatch = atType;
        break;
    }
    deck.lastRecordedByte = byte;
}

void refresh() {
    updateStatusBar();
    updateMediaMenu();
}

void forgetRecording() {
    tapeDeck.writeBackDueAt = 0;
    tapeDeck.blockWatch = inLeader;
    tapeDeck.blockBytesLeft = 0;
    tapeDeck.lastRecordedByte = 0;
}

void releaseImage() {
    tapeDeck.tapeImage = std::vector<std::uint8_t>();
    tapeDeck.tapeLoaded = false;
    tapeDeck.tapeModified = false;
    tapeDeck.writeBackNeedsConfirmation = false;
    tapeDeck.tapeLength = tapeDeck.tapeCapacity = tapeDeck.tapePosition = 0;
    forgetRecording();
}

// The whole file, or false when it is no regular file, cannot be read whole or is too big.
bool readTapeFile(const std::string& path, std::vector<std::uint8_t>& image, std::int32_t& length) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error || size > static_cast<std::uintmax_t>(maxTapeSize)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    try {
        image.assign(static_cast<std::size_t>(size) + 4096, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return false;
    length = static_cast<std::int32_t>(size);
    return true;
}

// Doubles the image's room, up to maxTapeSize; false when it cannot grow.
bool growImage() {
    const std::int64_t wanted = std::max<std::int64_t>(4096, std::int64_t{tapeDeck.tapeCapacity} * 2);
    if (tapeDeck.tapeCapacity >= maxTapeSize) return false;
    const std::int32_t capacity = static_cast<std::int32_t>(std::min<std::int64_t>(wanted, maxTapeSize));
    try {
        tapeDeck.tapeImage.resize(static_cast<std::size_t>(capacity), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    tapeDeck.tapeCapacity = capacity;
    return true;
}

} // namespace

void initTapeDeck() {
    releaseImage();
    tapeDeck.tapeDeviceSelected = true;
}

std::string tapeFilePath() { return mediaSlots.tapeFolder + mediaSlots.tapeFileName; }

TapeFlush flushTape(bool reportFailure) {
    if (!tapeDeck.tapeLoaded || !tapeDeck.tapeModified) return TapeFlush::nothingToWrite;
    if (tapeDeck.writeBackNeedsConfirmation) {
        // A snapshot brought this path: the file it names may hold something else.
        if (!confirmWriteBack(tapePath())) return TapeFlush::declined; // kept in memory, still changed
        tapeDeck.writeBackNeedsConfirmation = false;
    }
    if (!replaceFileSafely(tapePath(), tapeDeck.tapeImage.data(), static_cast<std::size_t>(tapeDeck.tapeLength))) {
        if (reportFailure) postWarning(textRow::tapeWriteError); // kept; tried again at the next flush
        return TapeFlush::failed;
    }
    tapeDeck.tapeModified = false;
    tapeDeck.writeBackDueAt = 0;
    return TapeFlush::written;
}

void writeBackFinishedRecording() {
    if (tapeDeck.writeBackDueAt == 0 || slice.cyclesExecuted < tapeDeck.writeBackDueAt) return;
    tapeDeck.writeBackDueAt = 0; // before the write: a question box lets ticks run meanwhile
    flushTape();
}

void unloadTape() {
    flushTape();
    if (tapeDeck.tapeModified) return; // not written back: keep it rather than lose it
    mediaSlots.tapeFileName.clear();
    settings.tapeWriteProtected = 1;
    releaseImage();
    refresh();
}

void mountTape(int choose) {
    if (choose == 0) {
        flushTape();
        if (tapeDeck.tapeModified) return; // the image in memory has not reached its file yet
        if (!tapeDeck.tapeDeviceSelected || mediaSlots.tapeFileName.empty()) return;
    } else {
        // The user picks first: a cancelled choice leaves the mounted tape in place.
        chosenPath.clear();
        if (chooseFile(tapeFileKind) != 0) return;
        const std::string chosen = chosenPath;
        if (!mediaSlots.tapeFileName.empty()) unloadTape();
        else flushTape();
        if (tapeDeck.tapeModified) return; // the old tape could not be written back: kept
        splitChosenPath(tapeFileKind, chosen);
        tapeDeck.writeBackNeedsConfirmation = false; // the user chose this file
    }
    const bool confirmationPending = tapeDeck.writeBackNeedsConfirmation;
    const std::string path = tapePath();
    std::error_code error;
    const bool exists = fs::exists(path, error);
    if (!exists && choose == 1 && std::ofstream(path, std::ios::binary))
        settings.tapeWriteProtected = 0; // a new tape exists to be recorded on

    std::vector<std::uint8_t> image;
    std::int32_t length = 0;
    if (!readTapeFile(path, image, length)) {
        releaseImage();
        mediaSlots.tapeFolder = programFolder;
        mediaSlots.tapeFileName.clear();
        if (choose == 1 || exists) postWarning(textRow::tapeOpenError);
        refresh();
        return;
    }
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

void seekTape(std::int32_t position) {
    if (!tapeDeck.tapeDeviceSelected) {
        postWarning(textRow::tapeNotSelected);
        return;
    }
    tapeDeck.tapePosition = position < 0 ? 0 : (position > tapeDeck.tapeLength ? tapeDeck.tapeLength : position);
    tapeDeck.blockWatch = inLeader; // what is recorded next starts a block of its own
    tapeDeck.lastRecordedByte = 0;
    updateStatusBar();
}

// $FD03: the ROM's byte output. With a writable tape the byte in A is recorded and the
// routine returns at once through its RTS at $FD28; otherwise the ROM's own code runs.
void tapeWriteTrap() {
    if (!tapeDeck.tapeDeviceSelected || !tapeDeck.tapeLoaded) return;
    if (settings.tapeWriteProtected) {
        postWarning(textRow::tapeWriteProtected);
        return;
    }
    if (tapeDeck.tapePosition >= tapeDeck.tapeCapacity && !growImage()) {
        postWarning(textRow::tapeOpenError); // the tape is full: nothing more is recorded
        return;
    }
    tapeDeck.tapeImage[static_cast<std::size_t>(tapeDeck.tapePosition)] = cpu.a;
    ++tapeDeck.tapePosition;
    cpu.pc = 0xFD28;
    if (tapeDeck.tapePosition > tapeDeck.tapeLength) tapeDeck.tapeLength = tapeDeck.tapePosition;
    tapeDeck.tapeModified = true;
    noteRecordedByte(cpu.a);
    if (tapeDeck.tapePosition % 512 == 0) updateStatusBar();
}

// $FF14: the ROM's byte input. With a tape the next byte goes to A and the routine returns
// through its RTS at $FF21; at the end of the tape the first read warns once, and from then
// on the ROM's own code runs until the tape is moved.
void tapeReadTrap() {
    if (!tapeDeck.tapeDeviceSelected || !tapeDeck.tapeLoaded) return;
    if (tapeDeck.tapePosition == tapeDeck.tapeLength) {
        tapeDeck.tapePosition = tapeDeck.tapeLength + 1;
        postWarning(textRow::endOfTape);
    }
    if (tapeDeck.tapePosition > tapeDeck.tapeLength) return;
    cpu.a = tapeDeck.tapeImage[static_cast<std::size_t>(tapeDeck.tapePosition)];
    ++tapeDeck.tapePosition;
    cpu.pc = 0xFF21;
    if (tapeDeck.tapePosition % 512 == 0) updateStatusBar();
}
