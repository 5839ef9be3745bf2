// Saving and restoring .mrx snapshots, and the four snapshot commands. A restore reads and
// checks the whole file before it touches the machine, so a bad file changes nothing.
//
// Decisions beyond the format:
// - fullScreen is written but not restored: the flag would disagree with the window.
// - A media slot whose folder does not exist comes back empty (program folder, no name), and
//   a loaded tape without a file name comes back as no tape.
// - A restored tape or disk slot that names a file other than the one mounted before (with
//   or without an image) is unconfirmed (mediaSlots.unconfirmed) until the user says Yes to
//   its first write-back or chooses a file through the File menu: through hard resets, failed
//   mounts and unloads, and across runs, since the settings file keeps the mark with the slot
//   (and such a tape write-protected). The snapshot's own code may change a disk as it likes:
//   the change stays in memory until the user lets it reach the file.
// - Recordings of the mounted tape that cannot be written back are dropped only when the
//   user says so; otherwise the restore is cancelled.
// - After the tape image the file holds the "CHIP" section (snapshot.h): the timer, the
//   interrupt mode and the slice's counters, restored over the hard reset's values, so that
//   a program that runs from the timer's interrupts goes on. The interrupt mode is the
//   settings' too, so the restored mode becomes the setting.
// - Changed disk images are written back before the restore on every machine type, not only
//   on the disk types whose hard reset does it, so that none is lost to the restored one; one
//   that is not written is saved elsewhere or dropped at the user's word, or the restore is
//   cancelled. A drive holds a disk after the restore when its slot has a file name and the
//   machine has drives; a file named for both drives goes in drive 0 only.
#include "emulator/snapshot.h"
#include "emulator/program_folder.h"
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>

#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "devices/disk_drive.h"
#include "devices/tape_deck.h"
#include "emulator/disk_files.h"
#include "emulator/display_output.h"
#include "emulator/frontend.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/machine_state.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/quick_saves.h"
#include "emulator/regular_file.h"
#include "emulator/safe_file.h"
#include "emulator/settings.h"
#include "emulator/tape_files.h"
#include "emulator/texts.h"
#include "machine/host.h"
#include "machine/run_control.h"
#include "machine/slice.h"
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
    // The "CHIP" section's contents after its version, or null for a file without it.
    const std::uint8_t* onChipState = nullptr;
};

constexpr std::array<std::uint8_t, 4> onChipStateTag = {'C', 'H', 'I', 'P'};

std::int32_t int32From(const std::uint8_t* bytes) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
}

// The sections from `at` to the end of `bytes`: false when one is broken, or when the
// on-chip section of our version has another length.
bool parseSections(const std::vector<std::uint8_t>& bytes, std::size_t at, SnapshotContents& c) {
    while (at < bytes.size()) {
        if (bytes.size() - at < snapshotSectionHeaderSize) return false;
        const std::uint8_t* header = bytes.data() + at;
        const std::int32_t length = int32From(header + 4);
        if (length < 4 || static_cast<std::size_t>(length) > bytes.size() - at - 8) return false;
        const std::int32_t version = int32From(header + 8);
        const bool onChip = std::equal(onChipStateTag.begin(), onChipStateTag.end(), header);
        if (onChip && version == onChipStateVersion) {
            if (static_cast<std::size_t>(length) - 4 != onChipStateSize()) return false;
            c.onChipState = header + snapshotSectionHeaderSize;
        }
        at += 8 + static_cast<std::size_t>(length);
    }
    return true;
}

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

// The fixed fields (the layout in emulator/snapshot.h, up to the tape image) from `bytes`;
// false for a file that must be refused.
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
    // The tape image follows the fixed fields, then the sections up to the end.
    if (c.tapeLength < 0 || c.tapeLength > maxTapeSize) return false;
    if (static_cast<std::size_t>(c.tapeLength) > bytes.size() - snapshotFixedSize) return false;
    return parseSections(bytes, snapshotFixedSize + static_cast<std::size_t>(c.tapeLength), c);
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

// A restored slot that names a file other than the one mounted before (or one that was
// unconfirmed already) is unconfirmed: nothing is written to it before the user says yes.
void guardRestoredSlot(FileKind kind, const std::string& pathMountedBefore, bool unconfirmedBefore) {
    const int slot = slotIndex(kind);
    const std::string path = slotPath(kind);
    const bool named =
        slot == 0 ? !mediaSlots.tapeFileName.empty() : !mediaSlots.diskFileName[slot - 1].empty();
    const bool sameAsBefore = sameFile(path, pathMountedBefore);
    // Nothing mounted before (an empty path) names no file, so that too asks; so does a slot
    // restored without an image, which the next hard reset mounts.
    mediaSlots.unconfirmed[slot] = unconfirmedBefore || (named && !sameAsBefore);
    // The file as it is now is what a later write-back compares with; the one mounted before
    // keeps what was seen when it was read, so that a change made since is noticed still.
    if (!sameAsBefore) noteSlotFile(kind);
}

void restoreTape(const SnapshotContents& c) {
    tapeDeck.tapeWriteProtected = c.tapeWriteProtected != 0 ? 1 : 0;
    restoreSlot(mediaSlots.tapeFolder, mediaSlots.tapeFileName, c.texts[0], c.texts[1]);
    const bool loaded = c.tapeLoaded != 0 && !mediaSlots.tapeFileName.empty();
    const std::int32_t length = loaded ? c.tapeLength : 0;

    // The deck's own image went back to its file with the hard reset's flush (or, refused
    // by the user, still waits for consent): either way it gives way to the stored one.
    tapeDeck.tapeImage.assign(c.tapeImage, c.tapeImage + length);
    tapeDeck.tapeImage.resize(static_cast<std::size_t>(length) + tapeSlack, 0);
    tapeDeck.tapeCapacity = length + tapeSlack;
    tapeDeck.tapeLength = length;
    tapeDeck.tapeLoaded = loaded;
    tapeDeck.tapePosition = loaded ? std::clamp(c.tapePosition, std::int32_t{0}, length + 1) : 0;
    tapeDeck.tapeModified = loaded && c.tapeModified != 0;
}

std::string mountedPath(FileKind kind) {
    const bool mounted = kind == FileKind::tape ? tapeDeck.tapeLoaded && !mediaSlots.tapeFileName.empty()
                                                : diskDrives[slotIndex(kind) - 1].diskInserted &&
                                                      !mediaSlots.diskFileName[slotIndex(kind) - 1].empty();
    return mounted ? slotPath(kind) : std::string();
}

constexpr FileKind slotKinds[slotCount] = {FileKind::tape, FileKind::disk0, FileKind::disk1};

// Lays the checked contents over the machine that the hard reset built.
void applySnapshot(const SnapshotContents& c) {
    std::array<std::string, slotCount> pathMountedBefore;
    for (int slot = 0; slot < slotCount; ++slot)
        pathMountedBefore[slot] = mountedPath(slotKinds[slot]);

    settings.language = c.language;
    settings.machineType = c.machineType;
    tapeDeck.tapeDeviceSelected = c.tapeDeviceSelected != 0;
    if (c.zoomWidthPercent >= 1 && c.zoomWidthPercent <= 999) settings.zoomWidthPercent = c.zoomWidthPercent;
    if (c.zoomHeightPercent >= 1 && c.zoomHeightPercent <= 999)
        settings.zoomHeightPercent = c.zoomHeightPercent;
    hardReset(); // flushes the media, rebuilds ROMs, memory and palette, resets timer and keys
    const std::array<bool, slotCount> unconfirmedBefore = mediaSlots.unconfirmed;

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

    restoreTape(c);
    guardRestoredSlot(FileKind::tape, pathMountedBefore[0], unconfirmedBefore[0]);
    for (int drive = 0; drive < 2; ++drive) {
        // A machine without drives holds no disk (the hard reset has emptied them).
        if (memory.diskType)
            restoreSlot(mediaSlots.diskFolder[drive], mediaSlots.diskFileName[drive], c.texts[2 + 2 * drive],
                        c.texts[3 + 2 * drive]);
        // One file named for both drives goes in drive 0 only: each write-back would undo the other's.
        if (drive == 1 && !mediaSlots.diskFileName[1].empty() &&
            sameFile(slotPath(FileKind::disk1), slotPath(FileKind::disk0)) &&
            !mediaSlots.diskFileName[0].empty()) {
            showNotice(uiText(textRow::warningCaption),
                       uiTextWith(textRow::fileInOtherDrive, slotPath(FileKind::disk1)));
            mediaSlots.diskFileName[1].clear();
        }
        DiskDrive& disk = diskDrives[drive];
        std::copy(c.diskImage[drive], c.diskImage[drive] + diskImageSize, disk.diskImage.begin());
        disk.diskWriteProtected = c.diskWriteProtected[drive] != 0;
        mediaSlots.diskProtectionSet[drive].reset(); // the snapshot's protection is the drive's
        disk.diskInserted = !mediaSlots.diskFileName[drive].empty();
        disk.diskModified = disk.diskInserted && c.diskChanged[drive] != 0;
        disk.trackIndicator = 0;
        guardRestoredSlot(drive == 0 ? FileKind::disk0 : FileKind::disk1, pathMountedBefore[1 + drive],
                          unconfirmedBefore[1 + drive]);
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

std::size_t snapshotSectionsSize() {
    return snapshotSectionHeaderSize + onChipStateSize();
}

bool saveSnapshot(const std::string& path) {
    std::vector<std::uint8_t> file;
    return buildSnapshot(file) && replaceFileSafely(path, file.data(), file.size());
}

bool buildSnapshot(std::vector<std::uint8_t>& file) {
    file.clear();
    const std::size_t tapeBytes =
        std::min(static_cast<std::size_t>(std::max(tapeDeck.tapeLength, 0)), tapeDeck.tapeImage.size());
    try {
        file.reserve(snapshotFixedSize + tapeBytes + snapshotSectionsMaxSize);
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
    const std::vector<std::uint8_t> onChip = saveOnChipState();
    out.bytes(onChipStateTag.data(), onChipStateTag.size(), onChipStateTag.size());
    out.int32(static_cast<std::int32_t>(4 + onChip.size()));
    out.int32(onChipStateVersion);
    out.bytes(onChip.data(), onChip.size(), onChip.size());
    return true;
}

SnapshotResult restoreSnapshot(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    const SnapshotResult read = readWholeFile(path, bytes);
    if (read != SnapshotResult::restored) return read;
    return restoreSnapshotBytes(bytes);
}

SnapshotResult restoreSnapshotBytes(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > snapshotMaxSize) return SnapshotResult::refused;
    SnapshotContents contents;
    if (!parseSnapshot(bytes, contents)) return SnapshotResult::refused;
    if (!tapeMayGiveWay()) return SnapshotResult::cancelled;
    // Changed disks reach their files first, on every machine type, so that none is lost to
    // the restored images; one that cannot is saved elsewhere or dropped at the user's word.
    for (int drive = 0; drive < 2; ++drive)
        if (!releaseDisk(drive)) return SnapshotResult::cancelled;
    applySnapshot(contents);
    // Over the reset values that the hard reset gave the timer, the interrupts and the slice.
    if (contents.onChipState) restoreOnChipState(contents.onChipState, onChipStateSize());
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
    const bool wasPaused = runControl.paused;
    setPaused(true);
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
    case SnapshotResult::cancelled: break; // the user kept the tape or a disk
    default: showNotice(uiText(textRow::snapshotError), uiTextWith(textRow::snapshotRefused, path)); break;
    }
}
