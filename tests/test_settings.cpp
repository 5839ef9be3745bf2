// The settings record, the settings file "quodlin.ini", the first run's language and machine,
// and the media slots' path splitting. Every test runs in a fresh temporary folder, which is
// the program folder.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "devices/disk_drive.h"
#include "devices/joystick.h"
#include "devices/tape_deck.h"
#include "emulator/frontend.h"
#include "emulator/media_slots.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/file_write_limit.h"
#include "tests/machine_fixture.h"
#include "tests/scoped_locale.h"
#include "tests/temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every value that the settings file holds: those of the settings record and those that
// live in their devices' records.
struct Stored {
    int language, machineType, tapeWriteProtected;
    std::array<int, 2> diskWriteProtected;
    int stopOnInvalidOpcode, cpuSpeedKHz, pcJoystick1Stick, zoomWidthPercent, zoomHeightPercent,
        breakpointAddress, patchAddress, volume;
};

Stored stored() {
    const Settings& s = settings;
    return {s.language,
            s.machineType,
            tapeDeck.tapeWriteProtected,
            {diskDrives[0].diskWriteProtected, diskDrives[1].diskWriteProtected},
            s.stopOnInvalidOpcode,
            s.cpuSpeedKHz,
            joysticks.pcJoystick1Stick,
            s.zoomWidthPercent,
            s.zoomHeightPercent,
            s.breakpointAddress,
            s.patchAddress,
            s.volume};
}

void store(const Stored& v) {
    settings = Settings{.language = v.language,
                        .machineType = v.machineType,
                        .stopOnInvalidOpcode = v.stopOnInvalidOpcode,
                        .exactInterrupts = 0,
                        .cpuSpeedKHz = v.cpuSpeedKHz,
                        .zoomWidthPercent = v.zoomWidthPercent,
                        .zoomHeightPercent = v.zoomHeightPercent,
                        .breakpointAddress = v.breakpointAddress,
                        .patchAddress = v.patchAddress,
                        .volume = v.volume,
                        .typingByCharacter = 0};
    tapeDeck.tapeWriteProtected = v.tapeWriteProtected != 0;
    diskDrives[0].diskWriteProtected = v.diskWriteProtected[0] != 0;
    diskDrives[1].diskWriteProtected = v.diskWriteProtected[1] != 0;
    joysticks.pcJoystick1Stick = v.pcJoystick1Stick;
}

auto fieldsOf(const Stored& s) {
    return std::tuple(s.language, s.machineType, s.tapeWriteProtected, s.diskWriteProtected[0],
                      s.diskWriteProtected[1], s.stopOnInvalidOpcode, s.cpuSpeedKHz, s.pcJoystick1Stick,
                      s.zoomWidthPercent, s.zoomHeightPercent, s.breakpointAddress, s.patchAddress, s.volume);
}

const Stored defaults = {.language = 0,
                         .machineType = 3,
                         .tapeWriteProtected = 1,
                         .diskWriteProtected = {1, 1},
                         .stopOnInvalidOpcode = 0,
                         .cpuSpeedKHz = 890,
                         .pcJoystick1Stick = 0,
                         .zoomWidthPercent = 200,
                         .zoomHeightPercent = 200,
                         .breakpointAddress = 0x0000,
                         .patchAddress = 0xF000,
                         .volume = 4};

// The 16-byte header of the default settings, as a file written before the exact interrupts
// became the default holds it (bit 4 of the flags clear: it keeps the periodic interrupt).
const Bytes defaultHeader = {4, 0, 3, 0x07, 0x03, 0x7A, 0, 0x00, 0xC8, 0x00, 0xC8, 0x00, 0x00, 0xF0, 0x00, 4};
// The header that a first run saves: the defaults, with the exact interrupts (bit 4).
const Bytes firstRunHeader = {4,    0,    3,    0x17, 0x03, 0x7A, 0,    0x00,
                              0xC8, 0x00, 0xC8, 0x00, 0x00, 0xF0, 0x00, 4};

Bytes operator+(Bytes bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}
// A stored path: its characters and the zero byte.
std::string zeroEnded(const std::string& path) {
    return path + '\0';
}

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        store(Stored{9, 9, 9, {9, 9}, 9, 9, 9, 9, 9, 9, 9, 9}); // nothing a load could give
        mediaSlots = MediaSlots{};
        aboutCallsBefore = hostRecorder.showAboutDialogCalls;
        languageCallsBefore = hostRecorder.applyLanguageCalls;
        folderPath = std::filesystem::current_path().string() + '/';
    }
    int aboutCalls() const { return hostRecorder.showAboutDialogCalls - aboutCallsBefore; }
    int languageCalls() const { return hostRecorder.applyLanguageCalls - languageCallsBefore; }
    static void writeSettingsFile(const Bytes& bytes) { writeBytes(settingsFileName, bytes); }
    static Bytes settingsFile() { return readBytes(settingsFileName); }
    // Starts as the program does, on a settings file holding `bytes`.
    static void startWith(const Bytes& bytes) {
        writeSettingsFile(bytes);
        initSettings();
    }
    void expectSlot(FileKind kind, const std::string& folder, const std::string& fileName) const {
        const std::string* actualFolder =
            kind == FileKind::tape ? &mediaSlots.tapeFolder : &mediaSlots.diskFolder[kind == FileKind::disk1];
        const std::string* actualName = kind == FileKind::tape
                                            ? &mediaSlots.tapeFileName
                                            : &mediaSlots.diskFileName[kind == FileKind::disk1];
        EXPECT_EQ(*actualFolder, folder) << "slot " << static_cast<int>(kind);
        EXPECT_EQ(*actualName, fileName) << "slot " << static_cast<int>(kind);
    }

    // A first run speaks the locale's language; in a French one it keeps every default.
    ScopedLocale frenchLocale{"fr_FR.UTF-8"};
    TempFolder folder;
    std::string folderPath; // the temporary folder as initSettings sees it, ending with '/'
    int aboutCallsBefore = 0, languageCallsBefore = 0;
};

TEST_F(SettingsTest, FirstRunGivesTheDefaultsAndShowsAboutOnce) {
    initSettings();
    EXPECT_EQ(emulator.programFolder, folderPath);
    EXPECT_EQ(fieldsOf(stored()), fieldsOf(defaults));
    EXPECT_EQ(aboutCalls(), 1);
    EXPECT_EQ(languageCalls(), 1);
    for (FileKind kind : {FileKind::tape, FileKind::disk0, FileKind::disk1})
        expectSlot(kind, "", "");
}

TEST(SystemLanguage, FollowsTheFirstLocaleVariableSet) {
    const struct {
        const char *lcAll, *lcMessages, *lang;
        int language;
    } cases[] = {
        {nullptr, nullptr, nullptr, 1},
        {nullptr, nullptr, "fr_FR.UTF-8", 0},
        {nullptr, nullptr, "fr", 0},
        {nullptr, nullptr, "en_US.UTF-8", 1},
        {nullptr, nullptr, "C.UTF-8", 1},
        {nullptr, nullptr, "de_DE", 1},
        {nullptr, "fr_CA.UTF-8", "en_US.UTF-8", 0},
        {nullptr, "en_GB", "fr_FR", 1},
        {"fr_BE", "en_GB", "en_US", 0},
        {"C", "fr_FR", "fr_FR", 1},
        {"", "", "fr_CH", 0}, // set but empty counts as unset
        {"", "en_US", "fr_FR", 1},
    };
    for (const auto& c : cases) {
        ScopedLocale locale(c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ(systemLanguage(), c.language)
            << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcMessages ? c.lcMessages : "-") << " / "
            << (c.lang ? c.lang : "-");
    }
}

// A first run in a program folder with the given ROM files: the real mc10.rom and, where
// asked, an alice.rom of the given size (its bytes do not matter to the choice).
TEST_F(SettingsTest, FirstRunStartsTheMachineWhoseRomIsThereInTheLocalesLanguage) {
    const std::filesystem::path mc10 = testRomFolder() / "mc10.rom";
    if (!std::filesystem::exists(mc10)) GTEST_SKIP() << "no MC-10 ROM at " << mc10;
    const struct {
        const char* name;
        const char* lang;
        const char* mc10Folder; // where mc10.rom goes, relative to the program folder; null: none
        int aliceSize;          // 0: no alice.rom
        int language, machineType;
    } cases[] = {
        {"mc10 only, English", "en_US.UTF-8", ".", 0, 1, 2},
        {"mc10 only, French", "fr_FR.UTF-8", ".", 0, 0, 2},
        {"mc10 in roms/", "en_US.UTF-8", "roms", 0, 1, 2},
        {"both ROMs", "en_US.UTF-8", ".", 8192, 1, 3},
        {"alice.rom of the wrong size", "fr_FR.UTF-8", ".", 100, 0, 2},
        {"no ROM at all", "en_US.UTF-8", nullptr, 0, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        ScopedLocale locale(c.lang);
        if (c.mc10Folder) {
            std::filesystem::create_directories(c.mc10Folder);
            std::filesystem::copy_file(mc10, std::filesystem::path(c.mc10Folder) / "mc10.rom");
        }
        if (c.aliceSize) writeBytes("alice.rom", Bytes(c.aliceSize, 0x01));
        const int aboutBefore = aboutCalls();
        initSettings();
        EXPECT_EQ(settings.language, c.language);
        EXPECT_EQ(settings.machineType, c.machineType);
        EXPECT_EQ(aboutCalls() - aboutBefore, 1); // About still opens a first run
        Stored expected = defaults;               // nothing else moves
        expected.language = c.language;
        expected.machineType = c.machineType;
        EXPECT_EQ(fieldsOf(stored()), fieldsOf(expected));
    }
}

TEST_F(SettingsTest, ASettingsFileKeepsItsLanguageAndMachineWhateverTheLocaleAndRoms) {
    const std::filesystem::path mc10 = testRomFolder() / "mc10.rom";
    if (!std::filesystem::exists(mc10)) GTEST_SKIP() << "no MC-10 ROM at " << mc10;
    std::filesystem::copy_file(mc10, "mc10.rom");
    ScopedLocale locale("en_US.UTF-8");
    startWith(defaultHeader); // French, Alice +16K
    EXPECT_EQ(settings.language, 0);
    EXPECT_EQ(settings.machineType, 3);
    EXPECT_EQ(aboutCalls(), 0);
}

TEST_F(SettingsTest, FirstRunSavesAHeaderAndThreeEmptyPaths) {
    initSettings();
    saveSettings();
    EXPECT_EQ(settingsFile(), firstRunHeader + std::string(3, '\0'));
}

TEST_F(SettingsTest, SaveThenLoadGivesEverythingBack) {
    initSettings();
    store({.language = 1,
           .machineType = 6,
           .tapeWriteProtected = 0,
           .diskWriteProtected = {1, 0},
           .stopOnInvalidOpcode = 1,
           .cpuSpeedKHz = 1234,
           .pcJoystick1Stick = 1,
           .zoomWidthPercent = 300,
           .zoomHeightPercent = 150,
           .breakpointAddress = 0x1234,
           .patchAddress = 0x8000,
           .volume = 9});
    const Stored saved = stored();
    splitChosenPath(FileKind::tape, "/k7/game.k7");
    splitChosenPath(FileKind::disk0, "/fd/");
    splitChosenPath(FileKind::disk1, "/fd/b/disk.fd");
    saveSettings();
    EXPECT_EQ(settingsFile(),
              (Bytes{4, 1, 6, 0x0A, 0x04, 0xD2, 1, 0x01, 0x2C, 0x00, 0x96, 0x12, 0x34, 0x80, 0x00, 9} +
               zeroEnded("/k7/game.k7") + zeroEnded("/fd/") + zeroEnded("/fd/b/disk.fd")));

    store(Stored{});
    mediaSlots = MediaSlots{};
    initSettings();
    EXPECT_EQ(fieldsOf(stored()), fieldsOf(saved));
    EXPECT_EQ(aboutCalls(), 1); // the first run only
    expectSlot(FileKind::tape, "/k7/", "game.k7");
    expectSlot(FileKind::disk0, "/fd/", "");
    expectSlot(FileKind::disk1, "/fd/b/", "disk.fd");
}

// One header byte pair patched into the default header, and the field it should give.
struct HeaderCase {
    const char* name;
    int offset;
    Bytes bytes;
    int Stored::*field;
    int expected;
};

TEST_F(SettingsTest, EachHeaderFieldIsTakenOnlyInItsRange) {
    const HeaderCase cases[] = {
        {"language 1", 1, {1}, &Stored::language, 1},
        {"language 2", 1, {2}, &Stored::language, 0},
        {"machine $13", 2, {0x13}, &Stored::machineType, 3},
        {"machine $08", 2, {0x08}, &Stored::machineType, 3},
        {"machine $06", 2, {0x06}, &Stored::machineType, 6},
        {"machine $F5", 2, {0xF5}, &Stored::machineType, 5},
        {"speed 99", 4, {0x00, 0x63}, &Stored::cpuSpeedKHz, 890},
        {"speed 100", 4, {0x00, 0x64}, &Stored::cpuSpeedKHz, 100},
        {"speed 9999", 4, {0x27, 0x0F}, &Stored::cpuSpeedKHz, 9999},
        {"speed 10000", 4, {0x27, 0x10}, &Stored::cpuSpeedKHz, 890},
        {"speed $FFFF", 4, {0xFF, 0xFF}, &Stored::cpuSpeedKHz, 890},
        {"stick 1", 6, {1}, &Stored::pcJoystick1Stick, 1},
        {"stick 2", 6, {2}, &Stored::pcJoystick1Stick, 0},
        {"zoom width 0", 7, {0x00, 0x00}, &Stored::zoomWidthPercent, 200},
        {"zoom width 1", 7, {0x00, 0x01}, &Stored::zoomWidthPercent, 1},
        {"zoom width 999", 7, {0x03, 0xE7}, &Stored::zoomWidthPercent, 999},
        {"zoom width 1000", 7, {0x03, 0xE8}, &Stored::zoomWidthPercent, 200},
        {"zoom height 0", 9, {0x00, 0x00}, &Stored::zoomHeightPercent, 200},
        {"zoom height 1000", 9, {0x03, 0xE8}, &Stored::zoomHeightPercent, 200},
        {"zoom height 999", 9, {0x03, 0xE7}, &Stored::zoomHeightPercent, 999},
        {"breakpoint $FFFF", 11, {0xFF, 0xFF}, &Stored::breakpointAddress, 0xFFFF},
        {"patch $8000", 13, {0x80, 0x00}, &Stored::patchAddress, 0x8000},
        {"patch $0000", 13, {0x00, 0x00}, &Stored::patchAddress, 0x0000},
        {"volume 9", 15, {9}, &Stored::volume, 9},
        {"volume 10", 15, {10}, &Stored::volume, 4},
        {"volume $FF", 15, {0xFF}, &Stored::volume, 4},
    };
    for (const HeaderCase& c : cases) {
        Bytes header = defaultHeader;
        std::copy(c.bytes.begin(), c.bytes.end(), header.begin() + c.offset);
        startWith(header);
        EXPECT_EQ(stored().*c.field, c.expected) << c.name;
        // The other fields are still taken.
        Stored others = stored();
        others.*c.field = defaults.*c.field;
        EXPECT_EQ(fieldsOf(others), fieldsOf(defaults)) << c.name;
    }
    EXPECT_EQ(aboutCalls(), 0);
}

TEST_F(SettingsTest, AZoomOutOfRangeResetsThatAxisOnly) {
    Bytes header = defaultHeader;
    header[7] = 0x00, header[8] = 0x00;  // width 0
    header[9] = 0x01, header[10] = 0xF4; // height 500
    startWith(header);
    EXPECT_EQ(settings.zoomWidthPercent, 200);
    EXPECT_EQ(settings.zoomHeightPercent, 500);
}

TEST_F(SettingsTest, FlagBitsAreTakenEachForItself) {
    Bytes header = defaultHeader;
    // Only stopOnInvalidOpcode among the low bits, exactInterrupts (bit 4), exact video (bit 5),
    // typing by character (bit 6), the ROM's own tape and disk routines (bit 7).
    header[3] = 0xF8;
    startWith(header);
    EXPECT_EQ(tapeDeck.tapeWriteProtected, 0);
    EXPECT_EQ(diskDrives[0].diskWriteProtected, 0);
    EXPECT_EQ(diskDrives[1].diskWriteProtected, 0);
    EXPECT_EQ(settings.stopOnInvalidOpcode, 1);
    EXPECT_TRUE(videoTiming.exactVideo);
    EXPECT_EQ(settings.exactInterrupts, 1);
    EXPECT_EQ(settings.typingByCharacter, 1);
    EXPECT_FALSE(romTraps.fastTapeAndDisk);
    saveSettings();
    EXPECT_EQ(settingsFile().at(3), 0xF8);

    header[3] = 0x05;
    startWith(header);
    EXPECT_EQ(tapeDeck.tapeWriteProtected, 1);
    EXPECT_EQ(diskDrives[0].diskWriteProtected, 0);
    EXPECT_EQ(diskDrives[1].diskWriteProtected, 1);
    EXPECT_EQ(settings.stopOnInvalidOpcode, 0);
    EXPECT_FALSE(videoTiming.exactVideo);     // an older file, without bit 5: the timing of 26 bands
    EXPECT_EQ(settings.typingByCharacter, 0); // nor bit 6: typing by position
    EXPECT_TRUE(romTraps.fastTapeAndDisk);    // nor bit 7: the fast tape and disk
}

TEST_F(SettingsTest, TypingByCharacterIsBitSixOfTheFlags) {
    for (const int way : {1, 0}) {
        initSettings();
        settings.typingByCharacter = way;
        saveSettings();
        EXPECT_EQ(settingsFile().at(3) & 0x40, way ? 0x40 : 0) << way;
        // the default protections and exact interrupts, nothing else
        EXPECT_EQ(settingsFile().at(3) & 0x3F, 0x17) << way;
        settings.typingByCharacter = 1 - way;
        initSettings();
        EXPECT_EQ(settings.typingByCharacter, way);
    }
}

TEST_F(SettingsTest, PatchAddressF000IsWrittenHighByteFirst) {
    initSettings();
    settings.patchAddress = 0xF000;
    settings.breakpointAddress = 0xABCD;
    saveSettings();
    const Bytes file = settingsFile();
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ(file[11], 0xAB);
    EXPECT_EQ(file[12], 0xCD);
    EXPECT_EQ(file[13], 0xF0);
    EXPECT_EQ(file[14], 0x00);
    initSettings();
    EXPECT_EQ(settings.patchAddress, 0xF000);
    EXPECT_EQ(settings.breakpointAddress, 0xABCD);
}

TEST_F(SettingsTest, ExactlySixteenBytesGiveTheSettingsAndThreeEmptySlots) {
    Bytes header = defaultHeader;
    header[15] = 7;
    startWith(header);
    EXPECT_EQ(settings.volume, 7);
    EXPECT_EQ(aboutCalls(), 0);
    // An empty stored path falls back to the program folder and mounts nothing.
    for (FileKind kind : {FileKind::tape, FileKind::disk0, FileKind::disk1})
        expectSlot(kind, folderPath, "");
}

TEST_F(SettingsTest, AnUnusableFileGivesTheDefaultsAndShowsAbout) {
    Bytes foreign = defaultHeader + zeroEnded("/k7/game.k7");
    foreign[0] = 3;
    Bytes wrongVolume = defaultHeader;
    wrongVolume[15] = 7; // would be taken from a good file
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"15 bytes", Bytes(wrongVolume.begin(), wrongVolume.end() - 1)},
        {"format mark 3", foreign},
        {"format mark 0", Bytes(16, 0)},
    };
    for (const auto& [name, bytes] : cases) {
        mediaSlots = MediaSlots{};
        const int aboutBefore = aboutCalls();
        startWith(bytes);
        EXPECT_EQ(fieldsOf(stored()), fieldsOf(defaults)) << name;
        EXPECT_EQ(aboutCalls() - aboutBefore, 1) << name;
        for (FileKind kind : {FileKind::tape, FileKind::disk0, FileKind::disk1})
            expectSlot(kind, "", "");
    }
}

TEST_F(SettingsTest, AFolderNamedLikeTheFileCountsAsMissing) {
    std::filesystem::create_directory(settingsFileName);
    initSettings();
    EXPECT_EQ(fieldsOf(stored()), fieldsOf(defaults));
    EXPECT_EQ(aboutCalls(), 1);
}

TEST_F(SettingsTest, AFileEndingInsideThePathsLeavesTheLastSlotsEmpty) {
    startWith(defaultHeader + zeroEnded("/k7/game.k7") + "/fd/a");
    expectSlot(FileKind::tape, "/k7/", "game.k7");
    expectSlot(FileKind::disk0, "/fd/", "a"); // ended by the end of the file
    expectSlot(FileKind::disk1, folderPath, "");
    EXPECT_EQ(aboutCalls(), 0);
}

TEST_F(SettingsTest, AnOverlongPathIsDroppedWithoutTouchingTheNextSlot) {
    const std::string overlong = "/" + std::string(298, 'a') + "/x"; // 300 characters
    startWith(defaultHeader + zeroEnded(overlong) + zeroEnded("/fd/disk.fd") + zeroEnded("/fd1/x.fd"));
    expectSlot(FileKind::tape, folderPath, "");
    expectSlot(FileKind::disk0, "/fd/", "disk.fd");
    expectSlot(FileKind::disk1, "/fd1/", "x.fd");
}

TEST_F(SettingsTest, PathsUpTo259CharactersAreTakenAnd260Dropped) {
    const std::string longest = "/" + std::string(253, 'a') + "/b.k7"; // 259 characters
    const std::string tooLong = "/" + std::string(254, 'a') + "/b.fd"; // 260 characters
    ASSERT_EQ(longest.size(), 259u);
    ASSERT_EQ(tooLong.size(), 260u);
    startWith(defaultHeader + zeroEnded(longest) + zeroEnded(tooLong) + zeroEnded("/fd/c.fd"));
    expectSlot(FileKind::tape, longest.substr(0, 255), "b.k7");
    expectSlot(FileKind::disk0, folderPath, "");
    expectSlot(FileKind::disk1, "/fd/", "c.fd");
}

TEST_F(SettingsTest, AnOverlongPathRunningToTheEndOfTheFileIsDropped) {
    startWith(defaultHeader + ("/" + std::string(400, 'a')));
    for (FileKind kind : {FileKind::tape, FileKind::disk0, FileKind::disk1})
        expectSlot(kind, folderPath, "");
}

TEST_F(SettingsTest, AnOverlongSlotPathIsSavedEmpty) {
    initSettings();
    const std::string longest = "/" + std::string(253, 'a') + "/b.fd"; // 259 characters
    ASSERT_EQ(longest.size(), 259u);
    splitChosenPath(FileKind::tape, "/" + std::string(300, 'a') + "/t.k7");
    splitChosenPath(FileKind::disk0, longest);
    splitChosenPath(FileKind::disk1, "/fd/c.fd");
    saveSettings();
    EXPECT_EQ(settingsFile(), firstRunHeader + zeroEnded("") + zeroEnded(longest) + zeroEnded("/fd/c.fd"));
}

TEST_F(SettingsTest, AnUnloadedTapeKeepsItsFolderOnly) {
    initSettings();
    splitChosenPath(FileKind::tape, "/k7/");
    saveSettings();
    EXPECT_EQ(settingsFile(), firstRunHeader + zeroEnded("/k7/") + std::string(2, '\0'));
    initSettings();
    expectSlot(FileKind::tape, "/k7/", "");
}

TEST_F(SettingsTest, AnUncreatableFileWritesNothing) {
    initSettings();
    writeBytes("plain-file", {1, 2, 3});
    for (const std::string& unwritable : {folderPath + "plain-file/", folderPath + "missing/"}) {
        emulator.programFolder = unwritable;
        saveSettings();
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"plain-file"});
}

TEST_F(SettingsTest, ASavedFileReplacesTheOldOneAndLeavesNothingElse) {
    writeSettingsFile(defaultHeader + zeroEnded(std::string(200, 'z')) + std::string(2, '\0'));
    initSettings();
    mediaSlots = MediaSlots{};
    saveSettings();
    EXPECT_EQ(settingsFile(), defaultHeader + std::string(3, '\0'));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{settingsFileName});
}

TEST_F(SettingsTest, AFailedWriteLeavesTheOldFile) {
    const Bytes old = defaultHeader + zeroEnded("/k7/old.k7") + std::string(2, '\0');
    writeSettingsFile(old);
    initSettings();
    settings.volume = 9;
    const FileWriteLimit diskFull(0); // no byte of the new file can be written
    saveSettings();
    EXPECT_EQ(settingsFile(), old);
}

// splitChosenPath and slotPath.

struct SplitCase {
    FileKind kind;
    std::string path, folder, fileName;
};

TEST(MediaSlotsTest, SplitChosenPathCutsAtTheLastSeparator) {
    emulator.programFolder = "/prog/";
    const SplitCase cases[] = {
        {FileKind::tape, "/k7/game.k7", "/k7/", "game.k7"},
        {FileKind::tape, "C:\\k7\\game.k7", "C:\\k7\\", "game.k7"},
        {FileKind::tape, "", "/prog/", ""},
        {FileKind::tape, "/k7/", "/k7/", ""},
        {FileKind::tape, "game.k7", "/prog/", ""}, // no separator: no file
        {FileKind::disk0, "C:\\fd/sub\\a.fd", "C:\\fd/sub\\", "a.fd"},
        {FileKind::disk1, "D:\\disks/b.fd", "D:\\disks/", "b.fd"},
        {FileKind::disk1, "/", "/", ""},
    };
    for (const SplitCase& c : cases) {
        mediaSlots = MediaSlots{};
        splitChosenPath(c.kind, c.path);
        const std::string& folder = c.kind == FileKind::tape
                                        ? mediaSlots.tapeFolder
                                        : mediaSlots.diskFolder[c.kind == FileKind::disk1];
        const std::string& fileName = c.kind == FileKind::tape
                                          ? mediaSlots.tapeFileName
                                          : mediaSlots.diskFileName[c.kind == FileKind::disk1];
        EXPECT_EQ(folder, c.folder) << '"' << c.path << '"';
        EXPECT_EQ(fileName, c.fileName) << '"' << c.path << '"';
        EXPECT_EQ(slotPath(c.kind), c.folder + c.fileName) << '"' << c.path << '"';
        // The other two slots are left alone.
        int untouched = 0;
        for (FileKind kind : {FileKind::tape, FileKind::disk0, FileKind::disk1})
            if (kind != c.kind && slotPath(kind).empty()) ++untouched;
        EXPECT_EQ(untouched, 2) << '"' << c.path << '"';
    }
}

TEST(MediaSlotsTest, OtherKindsDoNothing) {
    emulator.programFolder = "/prog/";
    mediaSlots = MediaSlots{};
    const FileKind otherKinds[] = {FileKind::screenshot, FileKind::snapshot,       FileKind::simulationText,
                                   FileKind::binary,     static_cast<FileKind>(0), static_cast<FileKind>(99)};
    for (FileKind kind : otherKinds) {
        splitChosenPath(kind, "/x/y.k7");
        EXPECT_EQ(slotPath(kind), "") << kind;
    }
    for (FileKind kind : {FileKind::tape, FileKind::disk0, FileKind::disk1})
        EXPECT_EQ(slotPath(kind), "") << kind;
}

} // namespace
