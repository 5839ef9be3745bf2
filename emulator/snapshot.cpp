// Saving and restoring .mrx snapshots, and the four snapshot commands. A restore reads and
// checks the whole file before it touches the machine, so a bad file changes nothing.
//
// Decisions beyond the format:
// - fullScreen is written but not restored: the flag would disagree with the window.
// - A media slot whose folder does not exist comes back empty (program folder, no name), and
//   a loaded tape without a file name comes back as no tape.
// - A restored tape slot that names a file other than the one mounted before (with or
//   without an image) stays under the user's consent (writeBackNeedsConfirmation) until the
//   user says Yes to its first write-back or mounts a file through the File menu: through
//   hard resets, and across runs, since the settings file keeps such a tape write-protected.
// - Recordings of the mounted tape that cannot be written back are dropped only when the
//   user says so; otherwise the restore is cancelled.
// - Changed disk images are written back before the restore on every machine type, not only
//   on the disk types whose hard reset does it, so that none is lost to the restored one. A
//   drive holds a disk after the restore when its slot has a file name.
#include "emulator/snapshot.h"
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "core/cpu6803.h"
#include "core/host.h"
#include "core/memory.h"
#include "core/run_control.h"
#include "core/slice.h"
#include "devices/disk_drive.h"
#include "devices/tape_deck.h"
#include "emulator/disk_files.h"
#include "emulator/display_output.h"
#include "emulator/frontend.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/quick_saves.h"
#include "emulator/regular_file.h"
#include "emulator/safe_file.h"
#include "emulator/settings.h"
#include "emulator/tape_files.h"
#include "emulator/texts.h"
#include "video/renderer.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t reservedDisplayBytes = 128;
constexpr std::size_t textFieldCount = 7;
constexpr std::int32_t tapeSlack = 256; // room a restored image gets beyond its length
static_assert(7 * 4 + memoryImageSize + 6 * 4 + 16 * 4 + reservedDisplayBytes + 2 * 4 + 5 * 4 +
                      2 * (diskImageSize + 2 * 4) + textFieldCount * snapshotTextSize ==
                  snapshotFixedSize,
              "the fields must fill the fixed part exactly");

// Appends the fields in file order.
class SnapshotWriter {
  public:
    explicit SnapshotWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void int32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        for (int n = 0; n < 4; ++n)
            out_.push_back(static_cast<std::uint8_t>(bits >> (8 * n)));
    }
    // `size` bytes: those of `data` (at most `size`), then zeros.
    void bytes(const std::uint8_t* data, std::size_t available, std::size_t size) {
        const std::size_t copied = std::min(available, size);
        out_.insert(out_.end(), data, data + copied);
        out_.insert(out_.end(), size - copied, 0);
    }
    // A zero-terminated text in a 260-byte field; a longer text loses its end.
    void text(const std::string& value) {
        const std::size_t length = std::min(value.size(), snapshotTextSize - 1);
        bytes(reinterpret_cast<const std::uint8_t*>(value.data()), length, snapshotTextSize);
    }

  private:
    std::vector<std::uint8_t>& out_;
};

// Takes the fields in file order from a buffer known to hold snapshotFixedSize bytes.
class SnapshotReader {
  public:
    explicit SnapshotReader(const std::vector<std::uint8_t>& in) : in_(in) {}
    std::int32_t int32() {
        std::uint32_t bits = 0;
        for (int n = 3; n >= 0; --n)
            bits = bits << 8 | in_[at_ + static_cast<std::size_t>(n)];
        at_ += 4;
        return static_cast<std::int32_t>(bits);
    }
    const std::uint8_t* bytes(std::size_t size) {
        const std::uint8_t* start = in_.data() + at_;
        at_ += size;
        return start;
    }
    // False when the field holds no terminating zero.
    bool text(std::string& value) {
        const std::uint8_t* start = bytes(snapshotTextSize);
        const std::uint8_t* end = std::find(start, start + snapshotTextSize, 0);
        if (end == start + snapshotTextSize) return false;
        value.assign(reinterpret_cast<const char*>(start), reinterpret_cast<const char*>(end));
        return true;
    }

  private:
    const std::vector<std::uint8_t>& in_;
    std::size_t at_ = 0;
};

// A checked file, its fields as read. The pointers point into the file's bytes.
struct SnapshotContents {
    std::int32_t language, machineType, tapeDeviceSelected, zoomWidthPercent, zoomHeightPercent;
    const std::uint8_t* memoryImage;
    std::int32_t cc, pc, a, b, x, s;
    Palette palette;
    std::int32_t tapeWriteProtected, tapePosition, tapeLength, tapeLoaded, tapeModified;
    std::array<const std::uint8_t*, 2> diskImage;
    std::array<std::int32_t, 2> diskWriteProtected, diskChanged;
    // Tape folder and file, disk 0 folder and file, disk 1 folder and file, simulation file.
    std::array<std::string, textFieldCount> texts;
    const std::uint8_t* tapeImage;
};

// The border colour that the latch gives: 1 for $20 in bits 6-5, 5 for $60, else 0.
std::int32_t borderColourOf(std::uint8_t latch) {
    switch (latch & 0x60) {
    case 0x20: return 1;
    case 0x60: return 5;
    default: return 0;
    }
}

// The whole file, or the reason it cannot be had; never more than snapshotMaxSize bytes.
SnapshotResult readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    switch (readRegularFile(path, snapshotMaxSize, bytes)) {
    case FileRead::read: return SnapshotResult::restored;
    case FileRead::tooLarge: return SnapshotResult::refused;
    default: return SnapshotResult::cannotOpen;
    }
}

// Fields 1 to 36 from `bytes`; false for a file that must be refused.
bool parseSnapshot(const std::vector<std::uint8_t>& bytes, SnapshotContents& c) {
    if (bytes.size() < snapshotFixedSize) return false;
    SnapshotReader in(bytes);
    in.int32(); // version stamp
    c.language = in.int32();
    c.machineType = in.int32();
    c.tapeDeviceSelected = in.int32();
    c.zoomWidthPercent = in.int32();
    c.zoomHeightPercent = in.int32();
    in.int32(); // ramTop: the machine type decides it
    c.memoryImage = in.bytes(memoryImageSize);
    c.cc = in.int32();
    c.pc = in.int32();
    c.a = in.int32();
    c.b = in.int32();
    c.x = in.int32();
    c.s = in.int32();
    for (std::uint32_t& entry : c.palette)
        entry = static_cast<std::uint32_t>(in.int32());
    in.bytes(reservedDisplayBytes);
    in.int32(); // fullScreen
    in.int32(); // border colour: the latch gives it
    c.tapeWriteProtected = in.int32();
    c.tapePosition = in.int32();
    c.tapeLength = in.int32();
    c.tapeLoaded = in.int32();
    c.tapeModified = in.int32();
    for (int drive = 0; drive < 2; ++drive) {
        c.diskImage[drive] = in.bytes(diskImageSize);
        c.diskWriteProtected[drive] = in.int32();
        c.diskChanged[drive] = in.int32();
    }
    for (std::string& text : c.texts)
        if (!in.text(text)) return false;
    c.tapeImage = bytes.data() + snapshotFixedSize;

    if (c.language != 0 && c.language != 1) return false;
    if (c.machineType < 0 || c.machineType > 7) return false;
    // The tape image is all that follows the fixed fields: no more, no less.
    if (c.tapeLength < 0 || c.tapeLength > maxTapeSize) return false;
    return static_cast<std::size_t>(c.tapeLength) == bytes.size() - snapshotFixedSize;
}

bool folderExists(const std::string& folder) {
    std::error_code error;
    return !folder.empty() && fs::is_directory(folder, error);
}

// A slot's folder and file name as stored, or the empty slot when the folder is gone.
void restoreSlot(std::string& folder, std::string& fileName, const std::string& storedFolder,
                 const std::string& storedFileName) {
    if (folderExists(storedFolder)) {
        folder = storedFolder;
        fileName = storedFileName;
    } else {
        folder = emulator.programFolder;
        fileName.clear();
    }
}

bool sameFile(const std::string& first, const std::string& second) {
    if (first == second) return true;
    std::error_code error;
    return fs::equivalent(first, second, error) && !error;
}

void restoreTape(const SnapshotContents& c, const std::string& pathMountedBefore) {
    tapeDeck.tapeWriteProtected = c.tapeWriteProtected != 0 ? 1 : 0;
    restoreSlot(mediaSlots.tapeFolder, mediaSlots.tapeFileName, c.texts[0], c.texts[1]);
    const bool loaded = c.tapeLoaded != 0 && !mediaSlots.tapeFileName.empty();
    const std::int32_t length = loaded ? c.tapeLength : 0;

    // The deck's own image went back to its file with the hard reset's flush (or, refused
    // by the user, still waits for consent): either way it gives way to the stored one.
    const bool unconfirmedBefore = tapeDeck.writeBackNeedsConfirmation;
    tapeDeck.tapeImage.assign(c.tapeImage, c.tapeImage + length);
    tapeDeck.tapeImage.resize(static_cast<std::size_t>(length) + tapeSlack, 0);
    tapeDeck.tapeCapacity = length + tapeSlack;
    tapeDeck.tapeLength = length;
    tapeDeck.tapeLoaded = loaded;
    tapeDeck.tapePosition = loaded ? std::clamp(c.tapePosition, std::int32_t{0}, length + 1) : 0;
    tapeDeck.tapeModified = loaded && c.tapeModified != 0;
    // Nothing mounted before (an empty path) names no file, so that too asks; so does a slot
    // restored without an image, which the next hard reset mounts.
    tapeDeck.writeBackNeedsConfirmation =
        !mediaSlots.tapeFileName.empty() &&
        (unconfirmedBefore || !sameFile(slotPath(FileKind::tape), pathMountedBefore));
}

// Lays the checked contents over the machine that the hard reset built.
void applySnapshot(const SnapshotContents& c) {
    const std::string pathMountedBefore =
        tapeDeck.tapeLoaded && !mediaSlots.tapeFileName.empty() ? slotPath(FileKind::tape) : std::string();

    settings.language = c.language;
    settings.machineType = c.machineType;
    tapeDeck.tapeDeviceSelected = c.tapeDeviceSelected != 0;
    if (c.zoomWidthPercent >= 1 && c.zoomWidthPercent <= 999) settings.zoomWidthPercent = c.zoomWidthPercent;
    if (c.zoomHeightPercent >= 1 && c.zoomHeightPercent <= 999)
        settings.zoomHeightPercent = c.zoomHeightPercent;
    for (int drive = 0; drive < 2; ++drive)
        flushDisk(drive);
    hardReset(); // flushes the media, rebuilds ROMs, memory and palette, resets timer and keys

    std::copy(c.memoryImage, c.memoryImage + memoryImageSize, memory.memoryImage.begin());
    memory.soundLevel = (videoLatch() & 0x80) ? 0 : 1; // as the last write of the latch left it
    cpu.cc = static_cast<std::uint8_t>(c.cc);
    cpu.pc = static_cast<std::uint16_t>(c.pc);
    cpu.a = static_cast<std::uint8_t>(c.a);
    cpu.b = static_cast<std::uint8_t>(c.b);
    cpu.x = static_cast<std::uint16_t>(c.x);
    cpu.s = static_cast<std::uint16_t>(c.s);
    renderer.palette = c.palette;
    forgetRenderedBands();

    restoreTape(c, pathMountedBefore);
    for (int drive = 0; drive < 2; ++drive) {
        restoreSlot(mediaSlots.diskFolder[drive], mediaSlots.diskFileName[drive], c.texts[2 + 2 * drive],
                    c.texts[3 + 2 * drive]);
        DiskDrive& disk = diskDrives[drive];
        std::copy(c.diskImage[drive], c.diskImage[drive] + diskImageSize, disk.diskImage.begin());
        disk.diskWriteProtected = c.diskWriteProtected[drive] != 0;
        disk.diskInserted = !mediaSlots.diskFileName[drive].empty();
        disk.diskModified = disk.diskInserted && c.diskChanged[drive] != 0;
        disk.trackIndicator = 0;
    }
    keyboardSimulation.simulationFilePath = c.texts[6];
    updateStatusBar();
    updateMediaMenu();
    applyLanguage(); // the snapshot's language for every text of the front end, menus included
}

// The mounted tape's recordings reach its file before a restore replaces the image; when they
// cannot, only the user may drop them.
bool tapeMayGiveWay() {
    if (!tapeDeck.tapeLoaded || !tapeDeck.tapeModified) return true;
    return tapeGivesWay(false); // saved elsewhere or dropped at the user's word, or kept
}

} // namespace

bool saveSnapshot(const std::string& path) {
    std::vector<std::uint8_t> file;
    const std::size_t tapeBytes =
        std::min(static_cast<std::size_t>(std::max(tapeDeck.tapeLength, 0)), tapeDeck.tapeImage.size());
    try {
        file.reserve(snapshotFixedSize + tapeBytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
    SnapshotWriter out(file);
    out.int32(snapshotVersionStamp);
    out.int32(settings.language);
    out.int32(settings.machineType);
    out.int32(tapeDeck.tapeDeviceSelected ? 1 : 0);
    out.int32(settings.zoomWidthPercent);
    out.int32(settings.zoomHeightPercent);
    out.int32(memory.ramTop);
    out.bytes(memory.memoryImage.data(), memoryImageSize, memoryImageSize);
    for (int value : {int{cpu.cc}, int{cpu.pc}, int{cpu.a}, int{cpu.b}, int{cpu.x}, int{cpu.s}})
        out.int32(value);
    for (std::uint32_t entry : renderer.palette)
        out.int32(static_cast<std::int32_t>(entry));
    out.bytes(nullptr, 0, reservedDisplayBytes);
    out.int32(displayState.fullScreen);
    out.int32(borderColourOf(videoLatch()));
    out.int32(tapeDeck.tapeWriteProtected ? 1 : 0);
    out.int32(tapeDeck.tapePosition);
    out.int32(static_cast<std::int32_t>(tapeBytes));
    out.int32(tapeDeck.tapeLoaded ? 1 : 0);
    out.int32(tapeDeck.tapeModified ? 1 : 0);
    for (int drive = 0; drive < 2; ++drive) {
        const DiskDrive& disk = diskDrives[drive];
        out.bytes(disk.diskImage.data(), disk.diskImage.size(), diskImageSize);
        out.int32(disk.diskWriteProtected ? 1 : 0);
        out.int32(disk.diskModified ? 1 : 0);
    }
    out.text(mediaSlots.tapeFolder);
    out.text(mediaSlots.tapeFileName);
    for (int drive = 0; drive < 2; ++drive) {
        out.text(mediaSlots.diskFolder[drive]);
        out.text(mediaSlots.diskFileName[drive]);
    }
    out.text(keyboardSimulation.simulationFilePath);
    out.bytes(tapeDeck.tapeImage.data(), tapeBytes, tapeBytes);
    return replaceFileSafely(path, file.data(), file.size());
}

SnapshotResult restoreSnapshot(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    const SnapshotResult read = readWholeFile(path, bytes);
    if (read != SnapshotResult::restored) return read;
    SnapshotContents contents;
    if (!parseSnapshot(bytes, contents)) return SnapshotResult::refused;
    if (!tapeMayGiveWay()) return SnapshotResult::cancelled;
    applySnapshot(contents);
    return SnapshotResult::restored;
}

namespace {
const SavedFileKind snapshotFiles = {".mrx",
                                     FileKind::snapshot,
                                     saveSnapshot,
                                     textRow::snapshotSaved,
                                     textRow::snapshotError,
                                     textRow::snapshotWriteFailed,
                                     textRow::snapshotLimit,
                                     &QuickSaves::pendingSnapshotFailure};
} // namespace

void quickSnapshot() {
    // Only a file that exists is worth F8.
    if (const std::optional<std::string> path = quickSave(snapshotFiles)) quickSaves.lastSnapshotPath = *path;
}

void quickRestore() {
    const std::string path = quickSaves.lastSnapshotPath;
    if (path.empty()) return;
    const int wasPaused = runControl.paused;
    setPaused(1);
    // A quick save deleted since is passed over in silence; one that became invalid is told.
    if (restoreSnapshot(path) == SnapshotResult::refused)
        reportQuickFailure(snapshotFiles, uiTextWith(textRow::snapshotRefused, path));
    setPaused(wasPaused);
}

void saveSnapshotAs() {
    saveAs(snapshotFiles);
}

void restoreSnapshotFrom() {
    const std::optional<std::string> chosen = chooseFile(FileKind::snapshotToRestore);
    if (!chosen) return;
    const std::string path = *chosen;
    // The user asked for this file: one that cannot be read is refused aloud too.
    switch (restoreSnapshot(path)) {
    case SnapshotResult::restored: showNotice(uiText(textRow::snapshotLoaded), path); break;
    case SnapshotResult::cancelled: break; // the user kept the tape
    default: showNotice(uiText(textRow::snapshotError), uiTextWith(textRow::snapshotRefused, path)); break;
    }
}
