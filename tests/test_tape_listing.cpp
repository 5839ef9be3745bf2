// The tape unit dialog's texts: the raw program lines found in a tape image, their numbers
// (the offset / 500), the scan's end 32 bytes before the end of the tape, the counter in
// bytes, the listing by name, kind, start and length with the leader a click winds to, the
// name box of an empty deck, and the refreshes the deck asks of the open dialog after a
// mount and an unload.
#include "devices/tape_deck.h"
#include "emulator/media_slots.h"
#include "emulator/settings.h"
#include "emulator/tape_files.h"
#include "emulator/tape_listing.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A name block as the ROM writes it: sync, start mark, type 0, length 15, the 8-byte name,
// file type, data-type flag, gap flag, start and load addresses, checksum, closing $55.
Bytes nameBlock(const char* name, std::uint8_t fileType, std::uint16_t start, std::uint16_t load) {
    Bytes block = {0x55, 0x3C, 0x00, 0x0F};
    for (std::size_t k = 0; k < 8; ++k)
        block.push_back(k < std::strlen(name) ? static_cast<std::uint8_t>(name[k]) : ' ');
    for (std::uint8_t byte : {fileType, std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t(start >> 8),
                              std::uint8_t(start), std::uint8_t(load >> 8), std::uint8_t(load)})
        block.push_back(byte);
    block.push_back(0x5A); // checksum (not checked by the listing)
    block.push_back(0x55);
    return block;
}

// Puts `image` in the deck as a mounted tape.
void loadImage(Bytes image) {
    tapeDeck.tapeLength = static_cast<std::int32_t>(image.size());
    image.resize(image.size() + 4096);
    tapeDeck.tapeCapacity = static_cast<std::int32_t>(image.size());
    tapeDeck.tapeImage = std::move(image);
    tapeDeck.tapeLoaded = true;
    tapeDeck.tapePosition = 0;
    mediaSlots.tapeFileName = "test.k7";
}

// `count` bytes of leader, then `block` at offset `count`, then `tail` bytes of $55.
Bytes tapeWith(std::size_t count, const Bytes& block, std::size_t tail) {
    Bytes image(count, 0x55);
    image.back() = 0x00; // so that the leader itself is no block start
    image.insert(image.end(), block.begin(), block.end());
    image.insert(image.end(), tail, 0x55);
    return image;
}

struct TapeListingTest : testing::Test {
    void SetUp() override { resetMachine(2); }
};

TEST_F(TapeListingTest, ProgramLinesGiveTheOffsetOver500TheNameAndTheSevenBytes) {
    struct Case {
        std::size_t offset;
        const char* expected;
    };
    const Case cases[] = {
        {128, "0000 : HELLO   \t00 00 ff 0000 4346"},
        {499, "0000 : HELLO   \t00 00 ff 0000 4346"},
        {500, "0001 : HELLO   \t00 00 ff 0000 4346"},
        {1000, "0002 : HELLO   \t00 00 ff 0000 4346"}, // the counter there reads 0001
        {1535, "0003 : HELLO   \t00 00 ff 0000 4346"},
    };
    for (const Case& c : cases) {
        loadImage(tapeWith(c.offset, nameBlock("HELLO", 0x00, 0x0000, 0x4346), 64));
        EXPECT_EQ(tapeFileLines(), std::vector<std::string>{c.expected}) << "offset " << c.offset;
    }
}

TEST_F(TapeListingTest, CounterCountsBytes) {
    loadImage(tapeWith(1000, nameBlock("A", 0x02, 0x5000, 0x5000), 3000));
    for (const auto& [position, counter] : std::vector<std::pair<int, const char*>>{
             {0, "000000"}, {1, "000001"}, {511, "000511"}, {512, "000512"}, {4055, "004055"}}) {
        tapeDeck.tapePosition = position;
        EXPECT_EQ(tapeCounterText(), counter) << position;
    }
    tapeDeck.tapeDeviceSelected = false; // no unit: no counter
    EXPECT_EQ(tapeCounterText(), "");
}

TEST_F(TapeListingTest, FiveFastForwardsOnA1000ByteTapeStopAtItsEnd) {
    loadImage(Bytes(1000, 0x55));
    for (int press = 0; press < 5; ++press)
        seekTape(tapeDeck.tapePosition + 512);
    EXPECT_EQ(tapeDeck.tapePosition, 1000);
    EXPECT_EQ(tapeCounterText(), "001000");
}

TEST_F(TapeListingTest, SeveralProgramsInOrderWithTheirBytes) {
    Bytes image = tapeWith(128, nameBlock("FIRST", 0x00, 0x0000, 0x4346), 700);
    const Bytes second = nameBlock("MACHINE", 0x02, 0x5000, 0x4F00);
    image.insert(image.end(), second.begin(), second.end());
    image.insert(image.end(), 100, 0x55);
    loadImage(image);
    EXPECT_EQ(tapeFileLines(), (std::vector<std::string>{"0000 : FIRST   \t00 00 ff 0000 4346",
                                                         "0001 : MACHINE \t02 00 ff 5000 4f00"}));
}

TEST_F(TapeListingTest, TheScanEnds32BytesBeforeTheEndOfTheTape) {
    const Bytes block = nameBlock("EDGE", 0x00, 0, 0); // 21 bytes
    // A block at offset i is listed when i < length - 32.
    loadImage(tapeWith(100, block, 32 - block.size() + 1)); // length 133: 100 < 101
    EXPECT_EQ(tapeFileLines().size(), 1u);
    loadImage(tapeWith(100, block, 32 - block.size())); // length 132: 100 is not below 100
    EXPECT_TRUE(tapeFileLines().empty());

    Bytes twenty = nameBlock("SHORT", 0, 0, 0);
    twenty.resize(20);
    loadImage(twenty); // 32 bytes or fewer: no scan at all
    EXPECT_TRUE(tapeFileLines().empty());
    loadImage({});
    EXPECT_TRUE(tapeFileLines().empty());
}

TEST_F(TapeListingTest, ANameEndsAtAZeroByteAndKeepsItsOtherBytesAsStored) {
    Bytes block = nameBlock("AB", 0x00, 0, 0);
    block[4 + 2] = 0x00; // "AB" then a zero byte
    loadImage(tapeWith(64, block, 64));
    ASSERT_EQ(tapeFileLines().size(), 1u);
    EXPECT_EQ(tapeFileLines()[0], "0000 : AB\t00 00 ff 0000 0000");

    block = nameBlock("\xE9T\xE9", 0x00, 0, 0); // Latin-1 "été"
    loadImage(tapeWith(64, block, 64));
    EXPECT_EQ(tapeFileLines()[0], "0000 : \xE9T\xE9     \t00 00 ff 0000 0000");
}

TEST_F(TapeListingTest, NameBoxShowsTheTapeOrThePlaceholderOfAnEmptyDeck) {
    mediaSlots.tapeFileName = "games.k7";
    EXPECT_EQ(tapeNameText(), "games.k7");
    mediaSlots.tapeFileName.clear();
    settings.language = 0;
    EXPECT_EQ(tapeNameText(), "(pas de cassette)");
    settings.language = 1;
    EXPECT_EQ(tapeNameText(), "(no tape)");
    EXPECT_TRUE(mediaSlots.tapeFileName.empty()); // the placeholder is no tape name
}

TEST_F(TapeListingTest, MountAndUnloadRefreshTheOpenDialog) {
    TempFolder folder;
    writeBytes("prog.k7", tapeWith(128, nameBlock("P", 0, 0, 0), 64));
    hostRecorder.nextChosenPath = (folder.path() / "prog.k7").string();
    mountTape(TapeMount::chooseFile);
    ASSERT_TRUE(tapeDeck.tapeLoaded);
    EXPECT_GE(hostRecorder.refreshTapeUnitCalls, 1);
    EXPECT_EQ(tapeFileLines().size(), 1u);
    const int afterMount = hostRecorder.refreshTapeUnitCalls;
    unloadTape();
    EXPECT_GT(hostRecorder.refreshTapeUnitCalls, afterMount);
    EXPECT_TRUE(tapeFileLines().empty());
    EXPECT_EQ(tapeCounterText(), "000000");
}

// Three files: BASIC, machine code and data, each after a leader; then one of an unknown type.
TEST_F(TapeListingTest, TheListingGivesNameKindStartAndLengthInWords) {
    Bytes image = tapeWith(128, nameBlock("PROG", 0x00, 0x0000, 0x0123), 40);
    const std::size_t secondLeader = image.size();
    const Bytes code = nameBlock("GAME", 0x02, 0x5010, 0x5000);
    image.insert(image.end(), code.begin(), code.end());
    // A data block of 3 bytes and an end block after the machine code's name block.
    for (std::uint8_t byte :
         {0x55, 0x3C, 0x01, 0x03, 0x0A, 0x0B, 0x0C, 0x25, 0x55, 0x55, 0x3C, 0xFF, 0x00, 0xFF, 0x55})
        image.push_back(byte);
    image.insert(image.end(), 20, 0x55);
    const Bytes data = nameBlock("NUMBERS", 0x01, 0, 0);
    image.insert(image.end(), data.begin(), data.end());
    const Bytes odd = nameBlock("ODD", 0x07, 0, 0);
    image.insert(image.end(), odd.begin(), odd.end());
    loadImage(image);
    for (int language : {1, 0}) {
        settings.language = language;
        const std::vector<TapeListingEntry> files = tapeListing();
        ASSERT_EQ(files.size(), 4u);
        EXPECT_EQ(files[0].windPosition, 128); // the byte before is no leader byte
        EXPECT_EQ(files[0].name, "PROG");
        EXPECT_EQ(files[0].kind, "BASIC");
        EXPECT_EQ(files[0].start, "");
        // Its leader of 40 $55, and the closing $55 of the block before.
        EXPECT_EQ(files[1].windPosition, static_cast<std::int32_t>(secondLeader) - 41);
        EXPECT_EQ(files[1].name, "GAME");
        EXPECT_EQ(files[1].kind, language ? "machine code" : "code machine");
        EXPECT_EQ(files[1].start, "$5000");
        EXPECT_EQ(files[1].length, "3");
        EXPECT_EQ(files[2].name, "NUMBERS");
        EXPECT_EQ(files[2].kind, language ? "data" : "données");
        EXPECT_EQ(files[2].length, "0");
        EXPECT_EQ(files[3].kind, "type $07");
        const std::vector<std::string> english = {"Counter", "Name", "Kind", "Start", "Bytes"};
        const std::vector<std::string> french = {"Compteur", "Nom", "Genre", "Début", "Octets"};
        EXPECT_EQ(tapeListingHeadings(), language ? english : french);
    }
    const std::vector<TapeListingEntry> files = tapeListing();
    EXPECT_EQ(tapeListingRowAt(files, 0), -1); // before the first file's leader
    EXPECT_EQ(tapeListingRowAt(files, 128), 0);
    EXPECT_EQ(tapeListingRowAt(files, files[1].windPosition - 1), 0);
    EXPECT_EQ(tapeListingRowAt(files, files[1].windPosition), 1);
    EXPECT_EQ(tapeListingRowAt(files, tapeDeck.tapeLength), 3);
    EXPECT_EQ(tapeListingRowAt({}, 10), -1);
}

} // namespace
