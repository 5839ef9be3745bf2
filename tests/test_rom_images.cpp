// The ROM images as the hard reset finds them: looked up again at every hard reset, so that
// an image put in place (or taken away) while the program runs counts from the next reset;
// images installed by hand stay pinned; and the search for a usable file.
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "emulator/frontend.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An 8 KiB image of our own: NOPs, with its reset vector at `resetEntry` and `mark` at $E010.
std::vector<std::uint8_t> madeUpRom(std::uint16_t resetEntry, std::uint8_t mark) {
    std::vector<std::uint8_t> image(romImageSize, 0x01);
    image[0x0010] = mark;
    image[0x1FFE] = static_cast<std::uint8_t>(resetEntry >> 8);
    image[0x1FFF] = static_cast<std::uint8_t>(resetEntry);
    return image;
}

// A machine of `type` started the way the desktop program starts it, in the current folder.
class RomLookupTest : public testing::Test {
  protected:
    void SetUp() override {
        resetMachine(2); // known devices; the firmware pinned, replaced below
        emulator.programFolder = fs::current_path().string() + '/';
        romFiles.extraFolders.clear();
        followRomFolders();
        romFiles.missingSeen = -1; // nothing told yet, as at the start of a run
        romFiles.missingTold = 0;
        hostRecorder = HostRecorder{};
    }
    void TearDown() override { romFiles.extraFolders.clear(); }
    std::vector<std::string> reportedFiles() const {
        std::vector<std::string> names;
        for (const RomReport& report : hostRecorder.romReports)
            names.push_back(report.fileName);
        return names;
    }
    TempFolder folder;
};

} // namespace

TEST_F(RomLookupTest, AnImagePutInPlaceIsUsedFromTheNextHardReset) {
    settings.machineType = 2;
    hardReset();
    EXPECT_EQ(reportedFiles(), std::vector<std::string>{"mc10.rom"}); // missing: the firmware
    EXPECT_FALSE(roms.fromFile[mc10BasicRomId]);
    EXPECT_EQ(cpu.pc, 0xE000);

    writeBytes("mc10.rom", madeUpRom(0xE123, 0x5A));
    hostRecorder = HostRecorder{};
    hardReset();
    EXPECT_TRUE(hostRecorder.romReports.empty());
    EXPECT_TRUE(roms.fromFile[mc10BasicRomId]);
    EXPECT_EQ(readByte(0xE010), 0x5A);
    EXPECT_EQ(cpu.pc, 0xE123); // started from the new image's reset vector
    // Its tape routine's return is not where the traps go on: the traps leave it alone, and
    // so does the patch of the tape search that serves them.
    EXPECT_EQ(readByte(0xFEC6), 0x01);
    EXPECT_EQ(readByte(0xFEC7), 0x01);

    // Replaced by another file, then taken away: each reset follows the folder.
    writeBytes("mc10.rom", madeUpRom(0xE456, 0xA5));
    hardReset();
    EXPECT_EQ(readByte(0xE010), 0xA5);
    EXPECT_EQ(cpu.pc, 0xE456);
    fs::remove("mc10.rom");
    hostRecorder = HostRecorder{};
    hardReset();
    EXPECT_EQ(reportedFiles(), std::vector<std::string>{"mc10.rom"});
    EXPECT_EQ(cpu.pc, 0xE000);
}

TEST_F(RomLookupTest, AMissingImageIsToldOnceUntilTheSetOfMissingImagesChanges) {
    writeBytes("mc10.rom", madeUpRom(0xE123, 0x5A));
    const struct {
        int type;
        std::vector<std::string> reported;
    } cases[] = {
        {2, {}},
        {3, {"alice.rom"}},
        {3, {}}, // told once in a run, not at every reset
        {7, {"diskbasic.rom", "disklow.rom"}},
        {3, {}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        settings.machineType = c.type;
        hostRecorder = HostRecorder{};
        hardReset();
        EXPECT_EQ(reportedFiles(), c.reported);
    }
}

TEST_F(RomLookupTest, AnImageThatComesAndGoesIsToldAgain) {
    settings.machineType = 3;
    hardReset();
    EXPECT_EQ(reportedFiles(), std::vector<std::string>{"alice.rom"});
    writeBytes("alice.rom", madeUpRom(0xF000, 0x33));
    hostRecorder = HostRecorder{};
    hardReset();
    EXPECT_TRUE(hostRecorder.romReports.empty());
    fs::remove("alice.rom");
    hardReset(); // the set of missing images changed again
    EXPECT_EQ(reportedFiles(), std::vector<std::string>{"alice.rom"});
}

TEST_F(RomLookupTest, ExtraFoldersAreSearchedAgainAtEachReset) {
    fs::create_directory("given");
    romFiles.extraFolders = {fs::current_path() / "given"};
    settings.machineType = 1;
    hardReset();
    EXPECT_FALSE(roms.fromFile[aliceBasicRomId]);
    writeBytes("given/alice.rom", madeUpRom(0xF000, 0x33));
    hardReset();
    EXPECT_TRUE(roms.fromFile[aliceBasicRomId]);
    EXPECT_EQ(readByte(0xE010), 0x33);
    EXPECT_EQ(cpu.pc, 0xF000);
}

TEST_F(RomLookupTest, PinnedImagesStayWhateverTheFolderHolds) {
    useFirmwareImages(); // pins
    roms.image[mc10BasicRomId][0x0010] = 0x77;
    writeBytes("mc10.rom", madeUpRom(0xE123, 0x5A));
    settings.machineType = 2;
    hardReset();
    EXPECT_EQ(readByte(0xE010), 0x77);
    EXPECT_EQ(cpu.pc, 0xE000);

    loadRomImages(); // loaded from the folders: followed again
    pinRomImages();  // until pinned
    roms.image[mc10BasicRomId][0x0010] = 0x66;
    hardReset();
    EXPECT_EQ(readByte(0xE010), 0x66);
    followRomFolders();
    hardReset();
    EXPECT_EQ(readByte(0xE010), 0x5A);
}

TEST_F(RomLookupTest, AUsableImageIsOneOfExactly8192Bytes) {
    const struct {
        const char* name;
        int size;
        bool found;
    } cases[] = {
        {"none", -1, false},        {"empty", 0, false},         {"8191 bytes", 8191, false},
        {"8192 bytes", 8192, true}, {"8193 bytes", 8193, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("alice.rom");
        if (c.size >= 0)
            writeBytes("alice.rom", std::vector<std::uint8_t>(static_cast<std::size_t>(c.size), 0x01));
        EXPECT_EQ(romImageFound(aliceBasicRomId), c.found);
    }
    fs::remove("alice.rom");
    fs::create_directory("roms");
    writeBytes("roms/alice.rom", madeUpRom(0xE000, 0));
    EXPECT_TRUE(romImageFound(aliceBasicRomId)); // the program folder's roms/ counts too
    EXPECT_FALSE(romImageFound(diskLowRomId));
    EXPECT_FALSE(romImageFound(-1));
    EXPECT_FALSE(romImageFound(romCount));
}
