// Snapshots: the file's layout, a save and restore round trip, what a restore resets and
// brings into range, files that are refused without touching the machine, the quick and
// menu commands, the consent before a restored tape overwrites another file, and mutated files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "cpu/interrupts.h"
#include "devices/disk_drive.h"
#include "devices/keyboard.h"
#include "devices/tape_deck.h"
#include "emulator/display_output.h"
#include "emulator/frontend.h"
#include "emulator/keyboard_simulation.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/quick_saves.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "emulator/snapshot.h"
#include "emulator/tape_files.h"
#include "emulator/texts.h"
#include "machine/run_control.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/file_write_limit.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include "video/renderer.h"

namespace fs = std::filesystem;

namespace {

// Offsets of the fields that the tests change in a saved file.
constexpr std::size_t languageAt = 4, machineTypeAt = 8, deviceAt = 12, zoomWidthAt = 16, zoomHeightAt = 20,
                      memoryAt = 28, ccAt = 49180, pcAt = 49184, aAt = 49188, bAt = 49192, xAt = 49196,
                      sAt = 49200, paletteAt = 49204, borderAt = 49400, protectedAt = 49404,
                      positionAt = 49408, tapeLengthAt = 49412, loadedAt = 49416, modifiedAt = 49420,
                      disk1At = 786712, tapeFolderAt = 1524000, tapeFileAt = 1524260, disk0FolderAt = 1524520,
                      simulationAt = 1525560, tapeAt = 1525820;

std::int32_t int32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int n = 3; n >= 0; --n)
        value = value << 8 | bytes.at(at + static_cast<std::size_t>(n));
    return static_cast<std::int32_t>(value);
}

void putInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int64_t value) {
    for (int n = 0; n < 4; ++n)
        bytes.at(at + static_cast<std::size_t>(n)) = static_cast<std::uint8_t>(value >> (8 * n));
}

std::string textAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + at));
}

// Everything a snapshot restore may change, or must leave alone.
struct MachineState {
    std::array<std::uint8_t, memoryImageSize> memoryImage;
    std::array<std::uint8_t, romImageSize> basicRom;
    int ramTop;
    std::array<int, 6> registers;
    std::array<int, 5> settingsFields;
    Palette palette;
    std::array<int, 6> deck;
    std::vector<std::uint8_t> tapeBytes; // the valid part of the image
    std::array<std::string, 7> names;
    std::array<std::vector<std::uint8_t>, 2> diskImages;
    std::array<bool, 4> diskFlags;
    std::array<std::uint8_t, 16> keyMatrix;
    std::array<int, 6> clocks;
};

MachineState captureMachine() {
    MachineState s;
    s.memoryImage = memory.memoryImage;
    s.basicRom = memory.basicRom;
    s.ramTop = memory.ramTop;
    s.registers = {cpu.a, cpu.b, cpu.x, cpu.s, cpu.pc, cpu.cc};
    s.settingsFields = {settings.language, settings.machineType, tapeDeck.tapeWriteProtected,
                        settings.zoomWidthPercent, settings.zoomHeightPercent};
    s.palette = renderer.palette;
    s.deck = {tapeDeck.tapeDeviceSelected, tapeDeck.tapeLoaded,   tapeDeck.tapeLength,
              tapeDeck.tapePosition,       tapeDeck.tapeModified, mediaSlots.unconfirmed[0]};
    const auto valid = static_cast<std::size_t>(std::clamp<std::int32_t>(
        tapeDeck.tapeLength, 0, static_cast<std::int32_t>(tapeDeck.tapeImage.size())));
    s.tapeBytes.assign(tapeDeck.tapeImage.begin(),
                       tapeDeck.tapeImage.begin() + static_cast<std::ptrdiff_t>(valid));
    s.names = {mediaSlots.tapeFolder,
               mediaSlots.tapeFileName,
               mediaSlots.diskFolder[0],
               mediaSlots.diskFileName[0],
               mediaSlots.diskFolder[1],
               mediaSlots.diskFileName[1],
               keyboardSimulation.simulationFilePath};
    for (int drive = 0; drive < 2; ++drive)
        s.diskImages[drive].assign(diskDrives[drive].diskImage.begin(), diskDrives[drive].diskImage.end());
    s.diskFlags = {diskDrives[0].diskWriteProtected, diskDrives[1].diskWriteProtected,
                   diskDrives[0].diskModified, diskDrives[1].diskModified};
    s.keyMatrix = keyboard.keyMatrix;
    s.clocks = {timer.freeRunningCounter, timer.outputCompare,     timer.timerControl,
                timer.periodicIrqCycles,  videoTiming.bandCounter, videoTiming.bandCycles};
    return s;
}

// The name of the first part that differs; empty when the two states agree.
std::string firstDifference(const MachineState& a, const MachineState& b) {
    if (a.memoryImage != b.memoryImage) return "memory";
    if (a.basicRom != b.basicRom || a.ramTop != b.ramTop) return "ROM or ramTop";
    if (a.registers != b.registers) return "registers";
    if (a.settingsFields != b.settingsFields) return "settings";
    if (a.palette != b.palette) return "palette";
    if (a.deck != b.deck) return "tape deck";
    if (a.tapeBytes != b.tapeBytes) return "tape image";
    if (a.names != b.names) return "media names";
    if (a.diskImages != b.diskImages || a.diskFlags != b.diskFlags) return "disks";
    if (a.keyMatrix != b.keyMatrix) return "keys";
    if (a.clocks != b.clocks) return "timer";
    return "";
}

void writeByTrap(std::uint8_t value) {
    cpu.a = value;
    cpu.pc = 0xFD03;
    tapeWriteTrap();
}

void mountChosen(const std::string& name) {
    hostRecorder.nextChosenPath = (fs::current_path() / name).string();
    mountTape(TapeMount::chooseFile);
}

// A machine in a fresh folder that is also the program folder, nothing pending.
class SnapshotFixture : public ::testing::Test {
  protected:
    void SetUp() override { resetAll(3); }
    void TearDown() override { displayState.fullScreen = 0; }

    void resetAll(int machineType) {
        resetMachine(machineType);
        emulator.programFolder = fs::current_path().string() + "/";
        // Empty slots in an existing folder, as a restore gives them back.
        mediaSlots.tapeFolder = mediaSlots.diskFolder[0] = mediaSlots.diskFolder[1] = emulator.programFolder;
        initDiskDrives();
        quickSaves.lastSnapshotPath.clear();
        quickSaves.pendingSnapshotFailure.clear();
        displayState.fullScreen = 0;
    }

    // A writable tape "tape.k7" of `length` bytes 0, 1, 2... recorded by the ROM trap.
    void recordTape(int length) {
        writeBytes("tape.k7", {});
        tapeDeck.tapeWriteProtected = 0;
        mountChosen("tape.k7");
        for (int n = 0; n < length; ++n)
            writeByTrap(static_cast<std::uint8_t>(n));
    }

    // A machine that differs from its reset state in every part a snapshot holds.
    void makeDistinctive() {
        for (std::size_t n = 0; n < memory.memoryImage.size(); ++n)
            memory.memoryImage[n] = static_cast<std::uint8_t>(n * 13 + n / 256);
        for (int n = 0; n < 16; ++n)
            renderer.palette[n] = 0x00102030u * static_cast<std::uint32_t>(n + 1);
        settings.language = 1;
        settings.zoomWidthPercent = 150;
        settings.zoomHeightPercent = 250;
        fs::create_directory("disks");
        mediaSlots.diskFolder = {(fs::current_path() / "disks").string() + "/", emulator.programFolder};
        mediaSlots.diskFileName = {"a.fd", "b.fd"};
        diskDrives[0].diskImage.fill(0xE5);
        diskDrives[1].diskImage.fill(0x00);
        diskDrives[1].diskImage[diskImageSize - 1] = 0x77;
        diskDrives[0].diskInserted = diskDrives[1].diskInserted = true;
        diskDrives[0].diskWriteProtected = true;
        diskDrives[1].diskWriteProtected = false;
        diskDrives[0].diskModified = false;
        diskDrives[1].diskModified = true;
        keyboardSimulation.simulationFilePath = emulator.programFolder + "typed.txt";
        recordTape(700);
        seekTape(300);
        cpu = Cpu6803{.a = 0x12, .b = 0x34, .x = 0x5678, .s = 0x4FF0, .pc = 0xE123, .cc = 0xC5};
    }

    std::vector<std::uint8_t> savedFile(const std::string& name = "saved.mrx") {
        EXPECT_TRUE(saveSnapshot(name));
        return readBytes(name);
    }

    TempFolder folder_;
};

using SnapshotFile = SnapshotFixture;
using SnapshotRestore = SnapshotFixture;
using SnapshotCommands = SnapshotFixture;
using SnapshotTape = SnapshotFixture;
using SnapshotFuzz = SnapshotFixture;

} // namespace

TEST_F(SnapshotFile, SizeAndFieldOffsets) {
    makeDistinctive();
    settings.machineType = 5;
    displayState.fullScreen = 1;
    const std::vector<std::uint8_t> f = savedFile();
    ASSERT_EQ(f.size(), 1525820u + 700u + snapshotSectionsSize());
    const struct {
        const char* field;
        std::size_t at;
        std::int32_t value;
    } fields[] = {
        {"version stamp", 0, 20121108},
        {"language", languageAt, 1},
        {"machine type", machineTypeAt, 5},
        {"zoom height", zoomHeightAt, 250},
        {"zoom width", zoomWidthAt, 150},
        {"ramTop", 24, memory.ramTop},
        {"CC", ccAt, 0xC5},
        {"PC", pcAt, 0xE123},
        {"A", aAt, 0x12},
        {"B", bAt, 0x34},
        {"X", xAt, 0x5678},
        {"S", sAt, 0x4FF0},
        {"palette 0", paletteAt, 0x00102030},
        {"palette 15", paletteAt + 60, 0x00102030 * 16},
        {"full screen", borderAt - 4, 1},
        {"write protection", protectedAt, 0},
        {"position", positionAt, 300},
        {"tape length", tapeLengthAt, 700},
        {"loaded", loadedAt, 1},
        {"modified", modifiedAt, 1},
        {"disk 0 write-protected", disk1At - 8, 1},
        {"disk 1 changed", tapeFolderAt - 4, 1},
    };
    for (const auto& field : fields)
        EXPECT_EQ(int32At(f, field.at), field.value) << field.field;
    EXPECT_TRUE(
        std::all_of(f.begin() + paletteAt + 64, f.begin() + paletteAt + 192, [](auto b) { return b == 0; }));
    EXPECT_EQ(f[memoryAt + 0x4000], memory.memoryImage[0x4000]);
    EXPECT_EQ(f[memoryAt + 0xBFFF], memory.memoryImage[0xBFFF]);
    EXPECT_EQ(f[disk1At - 9], 0xE5);      // last byte of disk 0
    EXPECT_EQ(f[tapeFolderAt - 9], 0x77); // last byte of disk 1
    EXPECT_EQ(textAt(f, tapeFolderAt), emulator.programFolder);
    EXPECT_EQ(textAt(f, tapeFileAt), "tape.k7");
    EXPECT_EQ(textAt(f, disk0FolderAt), mediaSlots.diskFolder[0]);
    EXPECT_EQ(textAt(f, simulationAt), keyboardSimulation.simulationFilePath);
    EXPECT_EQ(f[tapeAt + 0], 0);
    EXPECT_EQ(f[tapeAt + 699], static_cast<std::uint8_t>(699));
}

TEST_F(SnapshotFile, EmptyDrivesAreZerosAndTheBorderFollowsTheLatch) {
    const struct {
        std::uint8_t latch;
        std::int32_t border;
    } cases[] = {{0x00, 0}, {0x20, 1}, {0x3C, 1}, {0x40, 0}, {0x60, 5}, {0xFF, 5}, {0x9F, 0}};
    for (const auto& c : cases) {
        memory.memoryImage[videoLatchAddress] = c.latch;
        const std::vector<std::uint8_t> f = savedFile();
        // No tape: the sections follow the fixed fields.
        ASSERT_EQ(f.size(), 1525820u + snapshotSectionsSize());
        EXPECT_EQ(int32At(f, borderAt), c.border) << int{c.latch};
        // Both images zero; the flags are the drives' own: protected (the default), unchanged.
        for (std::size_t image : {std::size_t{49424}, std::size_t{786712}})
            EXPECT_TRUE(std::all_of(f.begin() + static_cast<std::ptrdiff_t>(image),
                                    f.begin() + static_cast<std::ptrdiff_t>(image + diskImageSize),
                                    [](auto b) { return b == 0; }));
        for (std::size_t flags : {std::size_t{786704}, std::size_t{1523992}}) {
            EXPECT_EQ(int32At(f, flags), 1);
            EXPECT_EQ(int32At(f, flags + 4), 0);
        }
    }
}

TEST_F(SnapshotFile, AFailedSaveKeepsTheOlderFile) {
    EXPECT_FALSE(saveSnapshot("no-such-folder/x.mrx"));
    writeBytes("old.mrx", {1, 2, 3});
    const FileWriteLimit diskFull(0); // no byte of the new file can be written
    EXPECT_FALSE(saveSnapshot("old.mrx"));
    EXPECT_EQ(readBytes("old.mrx"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(SnapshotRestore, RoundTripBringsBackTheMachine) {
    resetAll(6); // a machine with drives, which hold the disks
    makeDistinctive();
    const MachineState saved = captureMachine();
    ASSERT_TRUE(saveSnapshot("round.mrx"));

    for (auto& byte : memory.memoryImage)
        byte = 0x55;
    cpu = Cpu6803{};
    buildPalette();
    settings.language = 0;
    settings.zoomWidthPercent = 100;
    writeByTrap(0xEE); // the mounted tape changes and moves on
    mediaSlots.diskFileName = {"other.fd", ""};
    initDiskDrives();
    keyboardSimulation.simulationFilePath.clear();

    ASSERT_EQ(restoreSnapshot("round.mrx"), SnapshotResult::restored);
    EXPECT_EQ(firstDifference(saved, captureMachine()), "");
    EXPECT_EQ(tapeDeck.tapeCapacity, 700 + 256);
    EXPECT_EQ(tapeDeck.tapeImage.size(), 700u + 256u);
    // The hard reset wrote the changed tape to its file before the stored image replaced it.
    EXPECT_EQ(readBytes("tape.k7").size(), 700u);
    EXPECT_EQ(readBytes("tape.k7")[300], 0xEE);
    EXPECT_TRUE(hostRecorder.confirmedPaths.empty()); // the same file as before: no question
}

TEST_F(SnapshotRestore, KeysAreReleasedAndTheTimerStartsAgain) {
    ASSERT_TRUE(saveSnapshot("s.mrx"));
    const MachineState fresh = captureMachine();
    keyEvent(0x1E, KeyAction::press); // keys held at the restore
    keyEvent(0x48 | 0x100, KeyAction::press);
    timer = Timer6803{.freeRunningCounter = 0x1234,
                      .outputCompare = 0x0100,
                      .timerControl = 0xE8,
                      .periodicIrqCycles = 19999,
                      .periodicIrqPeriod = 20000};
    videoTiming.bandCounter = 17;
    videoTiming.bandCycles = 2000;
    ASSERT_NE(firstDifference(fresh, captureMachine()), "");
    ASSERT_EQ(restoreSnapshot("s.mrx"), SnapshotResult::restored);
    EXPECT_EQ(keyboard.keyMatrix, fresh.keyMatrix);
    EXPECT_EQ(firstDifference(fresh, captureMachine()), "");
    EXPECT_EQ(timer.freeRunningCounter, 0xFFF8);
}

TEST_F(SnapshotRestore, SwitchesMachineTypeRomsAndMemorySize) {
    useFirmwareImages();
    roms.image[mc10BasicRomId][0] = 0x11;
    roms.image[diskBasicRomId][0] = 0x77;
    resetMachineKeepingRoms(7);
    initDiskDrives();
    diskDrives[1].diskImage.fill(0x42);
    mediaSlots.diskFolder[1] = emulator.programFolder;
    mediaSlots.diskFileName[1] = "second.fd";
    const int diskRamTop = memory.ramTop;
    ASSERT_TRUE(saveSnapshot("alice.mrx"));

    resetMachineKeepingRoms(0);
    initDiskDrives();
    ASSERT_EQ(readByte(0xE000), 0x11);
    ASSERT_NE(memory.ramTop, diskRamTop);
    ASSERT_EQ(restoreSnapshot("alice.mrx"), SnapshotResult::restored);
    EXPECT_EQ(settings.machineType, 7);
    EXPECT_EQ(readByte(0xE000), 0x77);
    EXPECT_EQ(memory.ramTop, diskRamTop);
    EXPECT_TRUE(memory.diskType);
    EXPECT_EQ(mediaSlots.diskFileName[1], "second.fd");
    ASSERT_EQ(diskDrives[1].diskImage.size(), diskImageSize);
    EXPECT_EQ(diskDrives[1].diskImage[1234], 0x42);
    EXPECT_TRUE(std::all_of(diskDrives[0].diskImage.begin(), diskDrives[0].diskImage.end(),
                            [](std::uint8_t byte) { return byte == 0; }));
}

TEST_F(SnapshotRestore, StoredValuesAreBroughtIntoRange) {
    recordTape(100);
    const std::vector<std::uint8_t> base = savedFile();
    const int zoomBefore = settings.zoomWidthPercent;
    const struct {
        const char* name;
        std::size_t at;
        std::int64_t value;
        std::function<bool()> holds;
    } cases[] = {
        {"CC keeps its low byte", ccAt, 0x1FFD5, [] { return cpu.cc == 0xD5; }},
        {"PC keeps its low word", pcAt, 0x12345, [] { return cpu.pc == 0x2345; }},
        {"A keeps its low byte", aAt, 0x1FF, [] { return cpu.a == 0xFF; }},
        {"B keeps its low byte", bAt, -2, [] { return cpu.b == 0xFE; }},
        {"S keeps its low word", sAt, -1, [] { return cpu.s == 0xFFFF; }},
        {"position below the tape", positionAt, -5, [] { return tapeDeck.tapePosition == 0; }},
        {"position past the end", positionAt, 1000000, [] { return tapeDeck.tapePosition == 101; }},
        {"zoom 0 is not taken", zoomWidthAt, 0, [&] { return settings.zoomWidthPercent == zoomBefore; }},
        {"zoom 1000 is not taken", zoomWidthAt, 1000,
         [&] { return settings.zoomWidthPercent == zoomBefore; }},
        {"zoom 999 is taken", zoomWidthAt, 999, [] { return settings.zoomWidthPercent == 999; }},
        {"any protection value protects", protectedAt, 7, [] { return tapeDeck.tapeWriteProtected == 1; }},
        {"any modified value marks", modifiedAt, 2, [] { return tapeDeck.tapeModified; }},
        {"device off", deviceAt, 0, [] { return !tapeDeck.tapeDeviceSelected; }},
        {"full screen is not restored", borderAt - 4, 1, [] { return displayState.fullScreen == 0; }},
        {"not loaded gives an empty deck", loadedAt, 0,
         [] { return !tapeDeck.tapeLoaded && tapeDeck.tapeLength == 0 && tapeDeck.tapeCapacity == 256; }},
        {"loaded without a file name gives no tape", tapeFileAt, 0,
         [] { return !tapeDeck.tapeLoaded && tapeDeck.tapeLength == 0 && mediaSlots.tapeFileName.empty(); }},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> f = base;
        putInt32(f, c.at, c.value);
        writeBytes("case.mrx", f);
        ASSERT_EQ(restoreSnapshot("case.mrx"), SnapshotResult::restored) << c.name;
        EXPECT_TRUE(c.holds()) << c.name;
        EXPECT_EQ(tapeDeck.tapeImage.size(), static_cast<std::size_t>(tapeDeck.tapeCapacity)) << c.name;
    }
}

TEST_F(SnapshotRestore, MissingFoldersGiveEmptySlots) {
    resetAll(6); // a machine with drives, which hold the disks
    fs::create_directory("gone");
    writeBytes("gone/t.k7", {1, 2, 3});
    tapeDeck.tapeWriteProtected = 0;
    mountChosen("gone/t.k7");
    writeByTrap(9);
    mediaSlots.diskFolder[0] = (fs::current_path() / "gone").string() + "/";
    mediaSlots.diskFileName[0] = "d.fd";
    mediaSlots.diskFolder[1] = emulator.programFolder;
    mediaSlots.diskFileName[1] = "kept.fd";
    ASSERT_TRUE(saveSnapshot("s.mrx"));
    unloadTape();
    fs::remove_all("gone");
    ASSERT_EQ(restoreSnapshot("s.mrx"), SnapshotResult::restored);
    EXPECT_FALSE(tapeDeck.tapeLoaded);
    EXPECT_FALSE(tapeDeck.tapeModified);
    EXPECT_EQ(tapeDeck.tapeLength, 0);
    EXPECT_EQ(tapeDeck.tapeCapacity, 256);
    EXPECT_EQ(mediaSlots.tapeFolder, emulator.programFolder);
    EXPECT_EQ(mediaSlots.tapeFileName, "");
    EXPECT_EQ(mediaSlots.diskFolder[0], emulator.programFolder);
    EXPECT_EQ(mediaSlots.diskFileName[0], "");
    EXPECT_EQ(mediaSlots.diskFileName[1], "kept.fd");
}

TEST_F(SnapshotRestore, BadFilesChangeNothing) {
    recordTape(100);
    const std::vector<std::uint8_t> valid = savedFile();
    ASSERT_EQ(valid.size(), 1525920u + snapshotSectionsSize());
    fs::create_directory("folder.mrx");
    const struct {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> mutate;
        SnapshotResult expected;
    } cases[] = {
        {"zero length", [](auto& f) { f.clear(); }, SnapshotResult::refused},
        {"cut inside the fixed fields", [](auto& f) { f.resize(1525819); }, SnapshotResult::refused},
        {"tape cut by one byte", [](auto& f) { f.erase(f.begin() + tapeAt + 99); }, SnapshotResult::refused},
        {"a byte after the tape", [](auto& f) { f.insert(f.begin() + tapeAt + 100, 0); },
         SnapshotResult::refused},
        {"last section cut by one byte", [](auto& f) { f.pop_back(); }, SnapshotResult::refused},
        {"a byte after the sections", [](auto& f) { f.push_back(0); }, SnapshotResult::refused},
        {"on-chip section one byte longer",
         [](auto& f) {
             putInt32(f, tapeAt + 100 + 4, int32At(f, tapeAt + 100 + 4) + 1);
             f.push_back(0);
         },
         SnapshotResult::refused},
        {"a section longer than the file", [](auto& f) { putInt32(f, tapeAt + 100 + 4, 0x7FFFFFFF); },
         SnapshotResult::refused},
        {"a section length too short for its version", [](auto& f) { putInt32(f, tapeAt + 100 + 4, 3); },
         SnapshotResult::refused},
        {"language 2", [](auto& f) { putInt32(f, languageAt, 2); }, SnapshotResult::refused},
        {"language -1", [](auto& f) { putInt32(f, languageAt, -1); }, SnapshotResult::refused},
        {"machine type 8", [](auto& f) { putInt32(f, machineTypeAt, 8); }, SnapshotResult::refused},
        {"machine type -1", [](auto& f) { putInt32(f, machineTypeAt, -1); }, SnapshotResult::refused},
        {"tape length -1", [](auto& f) { putInt32(f, tapeLengthAt, -1); }, SnapshotResult::refused},
        {"tape length huge", [](auto& f) { putInt32(f, tapeLengthAt, 0x7FFFFFFF); }, SnapshotResult::refused},
        {"tape length short of the file", [](auto& f) { putInt32(f, tapeLengthAt, 99); },
         SnapshotResult::refused},
        {"tape file name without its zero",
         [](auto& f) { std::fill(f.begin() + tapeFileAt, f.begin() + tapeFileAt + 260, 'a'); },
         SnapshotResult::refused},
        {"simulation path without its zero",
         [](auto& f) { std::fill(f.begin() + simulationAt, f.begin() + simulationAt + 260, 'b'); },
         SnapshotResult::refused},
        {"larger than any snapshot", [](auto& f) { f.resize(snapshotMaxSize + 1); }, SnapshotResult::refused},
        {"missing file", nullptr, SnapshotResult::cannotOpen},
        {"a folder", nullptr, SnapshotResult::cannotOpen},
    };
    // A machine away from its reset state, so a hidden hard reset would show.
    for (auto& byte : memory.memoryImage)
        byte = 0x3A;
    cpu = Cpu6803{.a = 1, .b = 2, .x = 3, .s = 4, .pc = 5, .cc = 6};
    keyEvent(0x1E, KeyAction::press);
    timer.freeRunningCounter = 0x4321;
    videoTiming.bandCounter = 9;
    diskDrives[0].diskImage.fill(0x99);
    const MachineState before = captureMachine();
    const HostRecorder recorderBefore = hostRecorder;
    for (const auto& c : cases) {
        std::string path = "case.mrx";
        if (c.mutate) {
            std::vector<std::uint8_t> f = valid;
            c.mutate(f);
            writeBytes(path, f);
        } else {
            path = std::string(c.name) == "a folder" ? "folder.mrx" : "absent.mrx";
        }
        EXPECT_EQ(restoreSnapshot(path), c.expected) << c.name;
        EXPECT_EQ(firstDifference(before, captureMachine()), "") << c.name;
    }
    EXPECT_EQ(hostRecorder.updateStatusBarCalls, recorderBefore.updateStatusBarCalls);
    EXPECT_EQ(hostRecorder.pauseChanges, recorderBefore.pauseChanges);
}

TEST_F(SnapshotCommands, FindFreeQuickName) {
    for (const char* name : {"quodlin01.mrx", "quodlin02.mrx", "quodlin03.mrx"})
        writeBytes(name, {0});
    fs::remove("quodlin02.mrx");
    EXPECT_EQ(findFreeQuickName(".mrx"), emulator.programFolder + "quodlin02.mrx");
    // Each extension counts on its own.
    EXPECT_EQ(findFreeQuickName(".bmp"), emulator.programFolder + "quodlin01.bmp");
    writeBytes("quodlin02.mrx", {0});
    EXPECT_EQ(findFreeQuickName(".mrx"), emulator.programFolder + "quodlin04.mrx");
    for (int n = 4; n <= 99; ++n)
        writeBytes((n < 10 ? "quodlin0" : "quodlin") + std::to_string(n) + ".mrx", {0});
    EXPECT_EQ(findFreeQuickName(".mrx"), std::nullopt);
}

TEST_F(SnapshotCommands, QuickSaveThenQuickRestore) {
    settings.language = 1;
    memory.memoryImage[0x4000] = 0x61;
    quickSnapshot();
    const std::string path = emulator.programFolder + "quodlin01.mrx";
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(quickSaves.lastSnapshotPath, path);
    ASSERT_EQ(hostRecorder.notices.size(), 1u);
    EXPECT_EQ(hostRecorder.notices[0].first, "New snapshot saved");
    EXPECT_EQ(hostRecorder.notices[0].second, path);
    EXPECT_EQ(hostRecorder.pauseChanges, (std::vector<int>{1, 0})); // paused while saving

    memory.memoryImage[0x4000] = 0x00;
    keyEvent(0x1E, KeyAction::press);
    hostRecorder = HostRecorder{};
    quickRestore();
    EXPECT_EQ(memory.memoryImage[0x4000], 0x61);
    EXPECT_EQ(keyboard.keyMatrix[0], 0xFF);
    EXPECT_TRUE(hostRecorder.notices.empty());
    EXPECT_EQ(runControl.paused, 0);

    writeBytes(path, {1, 2, 3}); // the quick save spoilt since: refused aloud, nothing changes
    memory.memoryImage[0x4000] = 0x00;
    quickRestore();
    EXPECT_EQ(memory.memoryImage[0x4000], 0x00);
    ASSERT_EQ(hostRecorder.notices.size(), 1u);
    EXPECT_EQ(hostRecorder.notices[0].first, "Snapshot error");
    EXPECT_EQ(hostRecorder.notices[0].second, "Snapshot refused, not a valid file: " + path);
}

TEST_F(SnapshotCommands, QuickRestoreBeforeAnyQuickSaveDoesNothing) {
    ASSERT_TRUE(saveSnapshot(emulator.programFolder + "quodlin01.mrx"));
    memory.memoryImage[0x4000] = 0x42;
    quickRestore();
    EXPECT_EQ(memory.memoryImage[0x4000], 0x42);
    EXPECT_TRUE(hostRecorder.pauseChanges.empty());
    EXPECT_TRUE(hostRecorder.notices.empty());
}

TEST_F(SnapshotCommands, FullScreenKeepsSuccessSilentAndFailuresForLater) {
    settings.language = 1;
    displayState.fullScreen = 1;
    quickSnapshot();
    EXPECT_TRUE(fs::exists("quodlin01.mrx"));
    EXPECT_TRUE(hostRecorder.notices.empty());
    reportPendingFailures();
    EXPECT_TRUE(hostRecorder.notices.empty()); // nothing went wrong

    const FileWriteLimit diskFull(0); // the next quick saves cannot be written
    quickSnapshot();
    EXPECT_FALSE(fs::exists("quodlin02.mrx"));
    EXPECT_EQ(quickSaves.lastSnapshotPath, emulator.programFolder + "quodlin01.mrx");
    EXPECT_TRUE(hostRecorder.notices.empty());
    displayState.fullScreen = 0;
    reportPendingFailures();
    ASSERT_EQ(hostRecorder.notices.size(), 1u);
    EXPECT_EQ(hostRecorder.notices[0].first, "Snapshot error");
    EXPECT_EQ(hostRecorder.notices[0].second,
              "The snapshot could not be written: " + emulator.programFolder + "quodlin02.mrx");
    reportPendingFailures();
    EXPECT_EQ(hostRecorder.notices.size(), 1u); // told once

    quickSnapshot(); // out of full screen a failure is told at once
    ASSERT_EQ(hostRecorder.notices.size(), 2u);
    EXPECT_EQ(hostRecorder.notices[1].first, "Snapshot error");
}

TEST_F(SnapshotCommands, AllQuickNamesTaken) {
    settings.language = 0;
    for (int n = 1; n <= 99; ++n)
        writeBytes((n < 10 ? "quodlin0" : "quodlin") + std::to_string(n) + ".mrx", {7});
    quickSnapshot();
    ASSERT_EQ(hostRecorder.notices.size(), 1u);
    EXPECT_EQ(hostRecorder.notices[0].first, "Erreur de sauvegarde");
    EXPECT_EQ(hostRecorder.notices[0].second, "Le nombre maximum de sauvegardes est 99");
    EXPECT_EQ(readBytes("quodlin01.mrx"), (std::vector<std::uint8_t>{7}));
    EXPECT_TRUE(quickSaves.lastSnapshotPath.empty());
}

TEST_F(SnapshotCommands, MenuSaveAndRestore) {
    settings.language = 1;
    hostRecorder.nextChosenPath.clear();
    saveSnapshotAs(); // cancelled
    restoreSnapshotFrom();
    EXPECT_TRUE(hostRecorder.notices.empty());
    EXPECT_EQ(hostRecorder.chosenKinds,
              (std::vector<FileKind>{FileKind::snapshot, FileKind::snapshotToRestore}));

    const std::string path = emulator.programFolder + "menu.mrx";
    hostRecorder.nextChosenPath = path;
    memory.memoryImage[0x4100] = 0x33;
    saveSnapshotAs();
    ASSERT_TRUE(fs::exists(path));
    EXPECT_TRUE(quickSaves.lastSnapshotPath.empty()); // F8 does not follow menu saves
    ASSERT_EQ(hostRecorder.notices.size(), 1u);
    EXPECT_EQ(hostRecorder.notices.back(), std::make_pair(std::string("New snapshot saved"), path));

    memory.memoryImage[0x4100] = 0;
    restoreSnapshotFrom();
    EXPECT_EQ(memory.memoryImage[0x4100], 0x33);
    EXPECT_EQ(hostRecorder.notices.back(), std::make_pair(std::string("Snapshot loaded"), path));

    const std::string bad = emulator.programFolder + "bad.mrx";
    writeBytes(bad, std::vector<std::uint8_t>(1525820, 0xFF));
    hostRecorder.nextChosenPath = bad;
    memory.memoryImage[0x4100] = 0;
    restoreSnapshotFrom();
    EXPECT_EQ(memory.memoryImage[0x4100], 0);
    EXPECT_EQ(hostRecorder.notices.back(),
              std::make_pair(std::string("Snapshot error"), "Snapshot refused, not a valid file: " + bad));

    hostRecorder.nextChosenPath = emulator.programFolder + "no-such-folder/x.mrx";
    saveSnapshotAs();
    EXPECT_EQ(hostRecorder.notices.back().first, "Snapshot error");
    EXPECT_EQ(hostRecorder.notices.back().second,
              "The snapshot could not be written: " + hostRecorder.nextChosenPath);
}

TEST_F(SnapshotTape, RestoredTapeAsksBeforeOverwritingAnotherFile) {
    writeBytes("a.k7", {1, 2, 3});
    writeBytes("b.k7", {4});
    tapeDeck.tapeWriteProtected = 0;
    mountChosen("a.k7");
    writeByTrap(9); // image 9 2 3, not yet written back
    ASSERT_TRUE(saveSnapshot("s.mrx"));
    tapeDeck.tapeWriteProtected = 0;
    mountChosen("b.k7");        // a.k7 gets 9 2 3 here
    writeBytes("a.k7", {7, 7}); // and then something else

    ASSERT_EQ(restoreSnapshot("s.mrx"), SnapshotResult::restored);
    EXPECT_EQ(mediaSlots.tapeFileName, "a.k7");
    EXPECT_TRUE(tapeDeck.tapeModified);
    EXPECT_TRUE(mediaSlots.unconfirmed[0]);
    EXPECT_EQ(readBytes("b.k7"), (std::vector<std::uint8_t>{4})); // the hard reset had nothing to write
    EXPECT_TRUE(hostRecorder.confirmedPaths.empty());

    hostRecorder.warnings.clear();
    hostRecorder.confirmAnswer = false;
    flushTape();
    ASSERT_EQ(hostRecorder.confirmedPaths.size(), 1u);
    EXPECT_EQ(hostRecorder.confirmedPaths[0], emulator.programFolder + "a.k7");
    EXPECT_EQ(readBytes("a.k7"), (std::vector<std::uint8_t>{7, 7}));
    EXPECT_TRUE(tapeDeck.tapeModified);
    EXPECT_TRUE(hostRecorder.warnings.empty()); // a No is no write error

    // Restoring the same snapshot again: the write-back is asked for once more, then whether
    // the unwritten image may go; and the image still has not been agreed to for a.k7,
    // though a.k7 is now the mounted file.
    hostRecorder.unwrittenAnswer = ImageChoice::drop;
    ASSERT_EQ(restoreSnapshot("s.mrx"), SnapshotResult::restored);
    EXPECT_EQ(hostRecorder.confirmedPaths.size(), 2u);
    EXPECT_EQ(hostRecorder.unwrittenQuestions, std::vector<std::string>{emulator.programFolder + "a.k7"});
    EXPECT_TRUE(hostRecorder.unwrittenCancelOffered.at(0));
    EXPECT_TRUE(mediaSlots.unconfirmed[0]);
    EXPECT_EQ(readBytes("a.k7"), (std::vector<std::uint8_t>{7, 7}));

    hostRecorder.confirmAnswer = true;
    flushTape();
    EXPECT_EQ(hostRecorder.confirmedPaths.size(), 3u);
    EXPECT_EQ(readBytes("a.k7"), (std::vector<std::uint8_t>{9, 2, 3}));
    EXPECT_FALSE(tapeDeck.tapeModified);
    EXPECT_FALSE(mediaSlots.unconfirmed[0]);

    writeByTrap(8); // once agreed, later write-backs go ahead
    flushTape();
    EXPECT_EQ(hostRecorder.confirmedPaths.size(), 3u);
    EXPECT_EQ(readBytes("a.k7")[1], 8);
}

TEST_F(SnapshotTape, NoTapeMountedBeforeAlsoAsks) {
    recordTape(10);
    ASSERT_TRUE(saveSnapshot("s.mrx"));
    flushTape();
    unloadTape();
    ASSERT_EQ(restoreSnapshot("s.mrx"), SnapshotResult::restored);
    ASSERT_TRUE(tapeDeck.tapeLoaded);
    EXPECT_TRUE(mediaSlots.unconfirmed[0]);
    EXPECT_EQ(tapeDeck.tapeLength, 10);
    // A hard reset reads the tape from its file again: that image needs no consent.
    hostRecorder.confirmAnswer = true;
    hardReset();
    EXPECT_EQ(hostRecorder.confirmedPaths.size(), 1u);
    EXPECT_FALSE(mediaSlots.unconfirmed[0]);
}

TEST_F(SnapshotTape, ARestoreNeverDropsRecordingsThatCouldNotBeWritten) {
    ASSERT_TRUE(saveSnapshot("s.mrx")); // no tape
    // A tape whose folder is gone by the time of the write-back: a file stands in its place.
    fs::create_directory("t");
    writeBytes("t/tape.k7", {});
    tapeDeck.tapeWriteProtected = 0;
    mountChosen("t/tape.k7");
    for (std::uint8_t n = 0; n < 50; ++n)
        writeByTrap(n);
    fs::remove_all("t");
    writeBytes("t", {1});
    const MachineState before = captureMachine();

    hostRecorder.unwrittenAnswer = ImageChoice::cancel;
    EXPECT_EQ(restoreSnapshot("s.mrx"), SnapshotResult::cancelled);
    EXPECT_EQ(unwrittenQuestionsAsked(),
              (std::vector<std::pair<std::string, bool>>{{emulator.programFolder + "t/tape.k7", true}}));
    EXPECT_EQ(firstDifference(before, captureMachine()), "");

    fs::remove("t"); // the folder is back: the next restore writes the recordings first
    fs::create_directory("t");
    EXPECT_EQ(restoreSnapshot("s.mrx"), SnapshotResult::restored);
    EXPECT_EQ(readBytes("t/tape.k7").size(), 50u);
    EXPECT_EQ(hostRecorder.unwrittenQuestions.size(), 1u);
}

TEST_F(SnapshotTape, RecordingsDroppedOnlyAtTheUsersWord) {
    ASSERT_TRUE(saveSnapshot("s.mrx"));
    fs::create_directory("t");
    writeBytes("t/tape.k7", {});
    tapeDeck.tapeWriteProtected = 0;
    mountChosen("t/tape.k7");
    writeByTrap(7);
    fs::remove_all("t");
    writeBytes("t", {1});
    hostRecorder.unwrittenAnswer = ImageChoice::drop;
    EXPECT_EQ(restoreSnapshot("s.mrx"), SnapshotResult::restored);
    EXPECT_FALSE(tapeDeck.tapeLoaded);
}

TEST_F(SnapshotTape, AStrangersSnapshotCannotMakeQuodlinOverwriteAFile) {
    // Someone's snapshot names precious.k7 as its tape, with a changed image.
    writeBytes("precious.k7", {1, 2, 3});
    tapeDeck.tapeWriteProtected = 0;
    mountChosen("precious.k7");
    writeByTrap(9);
    ASSERT_TRUE(saveSnapshot("stranger.mrx"));
    hostRecorder.confirmAnswer = true;
    unloadTape(); // precious.k7 gets 9 2 3 in that other machine; ours holds the original
    writeBytes("precious.k7", {1, 2, 3});
    resetAll(3);
    hostRecorder.confirmAnswer = false;

    ASSERT_EQ(restoreSnapshot("stranger.mrx"), SnapshotResult::restored);
    hardReset(); // asks, keeps the changed image on a No
    tapeDeck.tapeWriteProtected = 0;
    writeByTrap(5);
    flushTape();
    EXPECT_EQ(readBytes("precious.k7"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(hostRecorder.confirmedPaths.size(), 2u);

    // A hard reset with the image given up (the user's No, then a discard) reads the file
    // again, and the path still needs consent: the next recording asks too.
    tapeDeck.tapeModified = false;
    hardReset();
    ASSERT_TRUE(tapeDeck.tapeLoaded);
    EXPECT_TRUE(mediaSlots.unconfirmed[0]);
    writeByTrap(6);
    flushTape();
    EXPECT_EQ(readBytes("precious.k7"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(hostRecorder.confirmedPaths.size(), 3u);

    // Quitting and starting again: the settings keep the tape write-protected.
    tapeDeck.tapeWriteProtected = 0;
    saveSettings();
    setDefaultSettings();
    loadSettings();
    EXPECT_EQ(tapeDeck.tapeWriteProtected, 1);
    EXPECT_EQ(mediaSlots.tapeFileName, "precious.k7");

    // Yes, once, and the path is the user's.
    hostRecorder.confirmAnswer = true;
    flushTape();
    EXPECT_EQ(readBytes("precious.k7")[0], 6);
    EXPECT_FALSE(mediaSlots.unconfirmed[0]);
}

TEST_F(SnapshotTape, ASlotWithoutAnImageIsNotMountedWritableUnasked) {
    writeBytes("precious.k7", {1, 2, 3});
    tapeDeck.tapeWriteProtected = 0;
    mountChosen("precious.k7");
    ASSERT_TRUE(saveSnapshot("stranger.mrx"));
    std::vector<std::uint8_t> file = readBytes("stranger.mrx");
    file[49416] = 0; // tapeLoaded: the slot names the file, no image comes with it
    writeBytes("stranger.mrx", file);
    hostRecorder.confirmAnswer = true;
    unloadTape();
    resetAll(3);

    hostRecorder.confirmAnswer = false;
    ASSERT_EQ(restoreSnapshot("stranger.mrx"), SnapshotResult::restored);
    EXPECT_FALSE(tapeDeck.tapeLoaded);
    EXPECT_TRUE(mediaSlots.unconfirmed[0]);
    hardReset(); // mounts the slot's file
    ASSERT_TRUE(tapeDeck.tapeLoaded);
    writeByTrap(5);
    flushTape();
    EXPECT_EQ(readBytes("precious.k7"), (std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_EQ(hostRecorder.confirmedPaths.size(), 1u);

    // Mounting that file through the File menu is the user's own choice.
    tapeDeck.tapeModified = false;
    tapeDeck.tapeWriteProtected = 0;
    hostRecorder.nextChosenPath = emulator.programFolder + "precious.k7";
    mountTape(TapeMount::chooseFile);
    EXPECT_FALSE(mediaSlots.unconfirmed[0]);
}

TEST_F(SnapshotFuzz, MutatedFilesRestoreOrChangeNothing) {
    recordTape(200);
    fs::create_directory("disks");
    mediaSlots.diskFolder[0] = emulator.programFolder + "disks/";
    mediaSlots.diskFileName[0] = "d.fd";
    const std::vector<std::uint8_t> base = savedFile();
    std::mt19937 random(20121108);
    const auto below = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    // The fields whose values a restore checks or maps, where random changes matter most.
    const std::size_t hotFields[] = {languageAt,   machineTypeAt,  deviceAt,     zoomWidthAt, ccAt,
                                     pcAt,         positionAt,     tapeLengthAt, loadedAt,    modifiedAt,
                                     tapeFolderAt, tapeFileAt + 1, disk0FolderAt};
    // A restored image that a No kept unwritten gives way to the next restore.
    hostRecorder.unwrittenAnswer = ImageChoice::drop;
    int restored = 0, refused = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint8_t> f = base;
        switch (below(5)) {
        case 0: // a few random bytes anywhere
            for (std::size_t n = 1 + below(8); n > 0; --n)
                f[below(f.size())] = static_cast<std::uint8_t>(random());
            break;
        case 1: // cut short
            f.resize(below(f.size()));
            break;
        case 2: // a random tape length, sometimes with a tape of that length
            putInt32(f, tapeLengthAt, static_cast<std::int32_t>(random()) >> below(32));
            if (random() % 2)
                f.resize(tapeAt + static_cast<std::size_t>(std::clamp(int32At(f, tapeLengthAt), 0, 4096)));
            break;
        case 3: // a small value in a checked field
            putInt32(f, hotFields[below(std::size(hotFields))], static_cast<std::int32_t>(below(12)) - 2);
            break;
        default: // bytes added after the tape
            f.insert(f.end(), 1 + below(64), static_cast<std::uint8_t>(random()));
            break;
        }
        writeBytes("fuzz.mrx", f);
        const MachineState before = captureMachine();
        const SnapshotResult result = restoreSnapshot("fuzz.mrx");
        ASSERT_NE(result, SnapshotResult::cannotOpen) << round;
        if (result == SnapshotResult::refused) {
            ++refused;
            ASSERT_EQ(firstDifference(before, captureMachine()), "") << "round " << round;
            continue;
        }
        ++restored;
        ASSERT_TRUE(settings.language == 0 || settings.language == 1) << round;
        ASSERT_TRUE(settings.machineType >= 0 && settings.machineType <= 7) << round;
        ASSERT_EQ(tapeDeck.tapeImage.size(), static_cast<std::size_t>(tapeDeck.tapeCapacity)) << round;
        ASSERT_EQ(tapeDeck.tapeCapacity, tapeDeck.tapeLength + 256) << round;
        ASSERT_TRUE(tapeDeck.tapePosition >= 0 && tapeDeck.tapePosition <= tapeDeck.tapeLength + 1) << round;
        ASSERT_TRUE(!tapeDeck.tapeLoaded || !mediaSlots.tapeFileName.empty()) << round;
        ASSERT_EQ(std::vector<std::uint8_t>(f.begin() + memoryAt, f.begin() + memoryAt + memoryImageSize),
                  std::vector<std::uint8_t>(memory.memoryImage.begin(), memory.memoryImage.end()))
            << round;
    }
    // Both outcomes were exercised.
    EXPECT_GT(restored, 30);
    EXPECT_GT(refused, 30);
}
