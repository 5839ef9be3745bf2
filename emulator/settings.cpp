// The settings record, its defaults and the settings file "quodlin.ini" (layout in
// emulator/settings.h).
//
// Paths in the file: each slot path is at most maxPathLength characters. A longer slot path
// is saved as an empty string, and a stored path with no zero byte within its first
// maxPathLength + 1 bytes is dropped (its slot gets an empty path) and the next path starts
// after its zero byte. Cutting it short instead could name another, existing file that a
// later write-back would overwrite, and the rest of it would reach the next slot.
//
// The file is written to a temporary file beside it, then renamed over it, so that a
// failed write leaves the previous settings in place.
#include "emulator/settings.h"
#include "emulator/program_folder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include "cpu/interrupts.h"
#include "devices/disk_drive.h"
#include "devices/joystick.h"
#include "devices/printer.h"
#include "devices/tape_deck.h"
#include "emulator/frontend.h"
#include "emulator/media_slots.h"
#include "emulator/regular_file.h"
#include "emulator/rom_files.h"
#include "emulator/safe_file.h"
#include "emulator/texts.h"
#include "machine/host.h"
#include "machine/slice.h"

Settings settings;

namespace {

constexpr std::uint8_t formatMark = 4;
constexpr int headerSize = 16;
// The most of the file that is read: the header and far more than its paths can take (a
// longer file's paths past it read as empty).
constexpr std::size_t settingsReadLimit = 64 * 1024;
constexpr FileKind slotKinds[] = {FileKind::tape, FileKind::disk0, FileKind::disk1}; // in file order

enum FlagBit : std::uint8_t {
    tapeWriteProtectedBit = 1 << 0,
    disk0WriteProtectedBit = 1 << 1,
    disk1WriteProtectedBit = 1 << 2,
    stopOnInvalidOpcodeBit = 1 << 3,
    exactInterruptsBit = 1 << 4,
    exactVideoBit = 1 << 5,
    typingByCharacterBit = 1 << 6,
    romTapeAndDiskBit = 1 << 7, // the fast tape and disk off
};
// The machine type's byte holds the type in its low nibble; its bit 4 is the printer's line ends.
constexpr std::uint8_t printerLineFeedsBit = 1 << 4;

int readWord(const std::uint8_t* bytes) {
    return bytes[0] << 8 | bytes[1];
}

void putWord(std::vector<std::uint8_t>& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

// Takes each header field that is in its range; the others keep their values.
void takeHeader(const std::uint8_t* header) {
    if (header[1] <= 1) settings.language = header[1];
    if ((header[2] & 0x0F) <= 7) settings.machineType = header[2] & 0x0F;
    printer.lineFeeds = (header[2] & printerLineFeedsBit) != 0;
    const std::uint8_t flags = header[3];
    tapeDeck.tapeWriteProtected = (flags & tapeWriteProtectedBit) != 0;
    diskDrives[0].diskWriteProtected = (flags & disk0WriteProtectedBit) != 0;
    diskDrives[1].diskWriteProtected = (flags & disk1WriteProtectedBit) != 0;
    settings.stopOnInvalidOpcode = (flags & stopOnInvalidOpcodeBit) ? 1 : 0;
    setExactVideo((flags & exactVideoBit) != 0);
    settings.exactInterrupts = (flags & exactInterruptsBit) ? 1 : 0;
    settings.typingByCharacter = (flags & typingByCharacterBit) ? 1 : 0;
    romTraps.fastTapeAndDisk = (flags & romTapeAndDiskBit) == 0;
    applyExactInterrupts();
    const int speed = readWord(header + 4);
    if (speed >= minCpuSpeedKHz && speed <= maxCpuSpeedKHz) settings.cpuSpeedKHz = speed;
    if (header[6] <= 1) joysticks.pcJoystick1Stick = header[6];
    const int zoomWidth = readWord(header + 7);
    if (zoomWidth >= minZoomPercent && zoomWidth <= maxZoomPercent) settings.zoomWidthPercent = zoomWidth;
    const int zoomHeight = readWord(header + 9);
    if (zoomHeight >= minZoomPercent && zoomHeight <= maxZoomPercent) settings.zoomHeightPercent = zoomHeight;
    settings.breakpointAddress = readWord(header + 11);
    settings.patchAddress = readWord(header + 13);
    if (header[15] <= maxVolume) settings.volume = header[15];
}

// Reads one path up to its zero byte or the end of the file; empty when it has no zero byte
// within its first maxPathLength + 1 bytes.
std::string readPath(std::istream& file) {
    std::string path;
    bool tooLong = false;
    for (int byte = file.get(); byte != std::char_traits<char>::eof() && byte != 0; byte = file.get()) {
        if (path.size() < static_cast<std::size_t>(maxPathLength))
            path.push_back(static_cast<char>(byte));
        else
            tooLong = true;
    }
    return tooLong ? std::string() : path;
}

std::vector<std::uint8_t> buildFile() {
    std::vector<std::uint8_t> bytes;
    bytes.push_back(formatMark);
    bytes.push_back(static_cast<std::uint8_t>(settings.language));
    bytes.push_back(
        static_cast<std::uint8_t>(settings.machineType | (printer.lineFeeds ? printerLineFeedsBit : 0)));
    std::uint8_t flags = 0;
    // A tape path that a snapshot brought and the user has not confirmed comes back
    // write-protected, so that no later run writes to that file unasked.
    if (tapeDeck.tapeWriteProtected || mediaSlots.unconfirmed[slotIndex(FileKind::tape)])
        flags |= tapeWriteProtectedBit;
    // The user's protection of a drive, not the one a new or too long disk has for itself.
    if (mediaSlots.diskProtectionSet[0].value_or(diskDrives[0].diskWriteProtected))
        flags |= disk0WriteProtectedBit;
    if (mediaSlots.diskProtectionSet[1].value_or(diskDrives[1].diskWriteProtected))
        flags |= disk1WriteProtectedBit;
    if (settings.stopOnInvalidOpcode) flags |= stopOnInvalidOpcodeBit;
    if (videoTiming.exactVideo) flags |= exactVideoBit;
    if (settings.exactInterrupts) flags |= exactInterruptsBit;
    if (settings.typingByCharacter) flags |= typingByCharacterBit;
    if (!romTraps.fastTapeAndDisk) flags |= romTapeAndDiskBit;
    bytes.push_back(flags);
    putWord(bytes, settings.cpuSpeedKHz);
    bytes.push_back(static_cast<std::uint8_t>(joysticks.pcJoystick1Stick));
    putWord(bytes, settings.zoomWidthPercent);
    putWord(bytes, settings.zoomHeightPercent);
    putWord(bytes, settings.breakpointAddress);
    putWord(bytes, settings.patchAddress);
    bytes.push_back(static_cast<std::uint8_t>(settings.volume));
    for (const FileKind kind : slotKinds) {
        const std::string path = slotPath(kind);
        if (path.size() <= static_cast<std::size_t>(maxPathLength))
            bytes.insert(bytes.end(), path.begin(), path.end());
        bytes.push_back(0);
    }
    std::uint8_t unconfirmed = 0;
    for (int slot = 0; slot < slotCount; ++slot)
        if (mediaSlots.unconfirmed[slot]) unconfirmed |= static_cast<std::uint8_t>(1 << slot);
    if (unconfirmed != 0) bytes.push_back(unconfirmed); // otherwise the file ends as older ones do
    return bytes;
}

} // namespace

int firstRunMachineType() {
    return !romImageFound(aliceBasicRomId) && romImageFound(mc10BasicRomId) ? 2 : 3;
}

void applyFirstRunChoices() {
    settings.language = systemLanguage();
    settings.machineType = firstRunMachineType();
}

int systemLanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return std::strncmp(value, "fr", 2) == 0 ? 0 : 1;
    }
    return 1;
}

void setDefaultSettings() {
    tapeDeck.tapeDeviceSelected = true;
    tapeDeck.tapeWriteProtected = true;
    for (DiskDrive& drive : diskDrives)
        drive.diskWriteProtected = true;
    joysticks.pcJoystick1Stick = 0;
    printer.lineFeeds = false;
    setExactVideo(false);
    romTraps.fastTapeAndDisk = true; // taken by the hard reset's look at the ROMs
    settings = Settings{
        .language = 0,
        .machineType = 3, // Alice +16K
        .stopOnInvalidOpcode = 0,
        .exactInterrupts = 1, // the machines' own: programs that hook the interrupt vectors need it
        .cpuSpeedKHz = normalCpuSpeedKHz,
        .zoomWidthPercent = 200,
        .zoomHeightPercent = 200,
        .breakpointAddress = 0x0000,
        .patchAddress = 0xF000,
        .volume = 4,
        .typingByCharacter = 0,
    };
    applyExactInterrupts();
}

void applyExactInterrupts() {
    setExactInterrupts(settings.exactInterrupts != 0);
}

void initSettings() {
    emulator.programFolder = currentProgramFolder();
    readSettings();
}

void readSettings() {
    setDefaultSettings();
    mediaSlots.tapeFileName.clear();
    for (auto& fileName : mediaSlots.diskFileName)
        fileName.clear();
    mediaSlots.unconfirmed = {};
    mediaSlots.diskProtectionSet = {};
    loadSettings();
    applyLanguage();
}

void loadSettings() {
    const std::string path = emulator.programFolder + settingsFileName;
    std::vector<std::uint8_t> bytes;
    std::uintmax_t fileSize = 0;
    const FileRead read = readFileStart(path, settingsReadLimit, bytes, fileSize);
    std::istringstream file(std::string(bytes.begin(), bytes.end()));
    std::uint8_t header[headerSize] = {};
    file.read(reinterpret_cast<char*>(header), headerSize);
    if (read != FileRead::read || file.gcount() < headerSize || header[0] != formatMark) {
        // No usable file: a first run.
        applyFirstRunChoices();
        if (read == FileRead::notRegularFile) // in the language just chosen
            showNotice(uiText(textRow::warningCaption), uiTextWith(textRow::fileNotRegular, path));
        showAboutDialog();
        return;
    }
    takeHeader(header);
    // At the end of the file every path not yet read is empty.
    for (const FileKind kind : slotKinds)
        splitChosenPath(kind, readPath(file));
    // Files written before the slots' marks existed end here: no slot is unconfirmed.
    const int unconfirmed = file.get();
    for (int slot = 0; slot < slotCount; ++slot)
        mediaSlots.unconfirmed[slot] =
            unconfirmed != std::char_traits<char>::eof() && (unconfirmed >> slot & 1) != 0;
}

void saveSettings() {
    const std::vector<std::uint8_t> bytes = buildFile();
    replaceFileSafely(emulator.programFolder + settingsFileName, bytes.data(), bytes.size());
}
