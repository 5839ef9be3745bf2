// Mounting, writing back and moving the tape, and the two byte traps.
//
// Beyond the plain rules: a file that cannot be read whole, or is larger than maxTapeSize,
// is refused like an unreadable one (warning 28); a write-back that fails keeps the image
// marked as changed and is reported, and while it has not succeeded the image is neither
// dropped by an unload nor replaced by a new mount, so no recorded byte is lost.
#include "devices/tape_deck.h"
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <system_error>
#include "app/media_slots.h"
#include "app/settings.h"
#include "app/texts.h"
#include "core/cpu6803.h"
#include "core/host.h"
#include "core/safe_file.h"

TapeDeck tapeDeck;

namespace fs = std::filesystem;

namespace {

std::string tapePath() { return mediaSlots.tapeFolder + mediaSlots.tapeFileName; }

void refresh() {
    updateStatusBar();
    updateMediaMenu();
}

void releaseImage() {
    tapeDeck.tapeImage = std::vector<std::uint8_t>();
    tapeDeck.tapeLoaded = false;
    tapeDeck.tapeModified = false;
    tapeDeck.writeBackNeedsConfirmation = false;
    tapeDeck.tapeLength = tapeDeck.tapeCapacity = tapeDeck.tapePosition = 0;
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

void flushTape() {
    if (!tapeDeck.tapeLoaded || !tapeDeck.tapeModified) return;
    if (tapeDeck.writeBackNeedsConfirmation) {
        // A snapshot brought this image: the file it names may hold something else.
        if (!confirmWriteBack(tapePath())) return; // kept in memory, still changed
        tapeDeck.writeBackNeedsConfirmation = false;
    }
    if (replaceFileSafely(tapePath(), tapeDeck.tapeImage.data(), static_cast<std::size_t>(tapeDeck.tapeLength)))
        tapeDeck.tapeModified = false;
    else
        postWarning(textRow::tapeWriteError); // kept in memory; tried again at the next flush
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
    flushTape();
    if (tapeDeck.tapeModified) return; // the image in memory has not reached its file yet
    if (choose == 0) {
        if (!tapeDeck.tapeDeviceSelected || mediaSlots.tapeFileName.empty()) return;
    } else {
        if (!mediaSlots.tapeFileName.empty()) {
            unloadTape();
            if (tapeDeck.tapeModified) return;
        }
        chosenPath.clear();
        if (chooseFile(tapeFileKind) != 0) return;
        splitChosenPath(tapeFileKind, chosenPath);
    }
    const std::string path = tapePath();
    std::error_code error;
    const bool exists = fs::exists(path, error);
    if (!exists && choose == 1) std::ofstream(path, std::ios::binary); // a new, empty tape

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
    tapeDeck.writeBackNeedsConfirmation = false; // the image is its file's again
    tapeDeck.tapeLoaded = true;
    tapeDeck.tapePosition = 0;
    refresh();
}

void seekTape(std::int32_t position) {
    if (!tapeDeck.tapeDeviceSelected) {
        postWarning(textRow::tapeNotSelected);
        return;
    }
    tapeDeck.tapePosition = position < 0 ? 0 : (position > tapeDeck.tapeLength ? tapeDeck.tapeLength : position);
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
