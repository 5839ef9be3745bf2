// The settings dialog's rules without a window: the speed buttons and their limits, what a
// number box holds (letters, empty, huge), the volume buttons and bar, the zoom read back
// from the picture, Restore all default values, and Apply: every value to its record, the
// speed brought into range, a zoom of 0 kept out, and the computer changed only on a Yes.
#include "devices/disk_drive.h"
#include "devices/joystick.h"
#include "devices/tape_deck.h"
#include "emulator/power_on.h"
#include "emulator/program_folder.h"
#include "emulator/settings.h"
#include "emulator/settings_rules.h"
#include "emulator/status_texts.h"
#include "machine/machine_type.h"
#include "recorder/host_recorder.h"
#include "tests/machine_fixture.h"
#include "tests/scoped_locale.h"
#include "tests/temp_folder.h"
#include <gtest/gtest.h>

namespace {

TEST(SettingsRules, NumberBoxesReadTheirLeadingDigits) {
    const std::pair<const char*, unsigned> cases[] = {
        {"", 0},
        {"0", 0},
        {"890", 890},
        {"0890", 890},
        {"12ab", 12},
        {"abc", 0},
        {" 5", 0},
        {"4294967296", 999999999},
        {"99999999999999999999", 999999999},
        {"999999999", 999999999},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(boxNumber(text), value) << '"' << text << '"';
}

TEST(SettingsRules, SpeedButtonsKeepTheSpeedWithin100And9999) {
    struct Case {
        SpeedButton button;
        const char* box;
        int result;
    };
    const Case cases[] = {
        {SpeedButton::halve, "150", 100},     {SpeedButton::halve, "890", 445},
        {SpeedButton::halve, "", 100},        {SpeedButton::halve, "20001", 10000},
        {SpeedButton::minusOne, "100", 100},  {SpeedButton::minusOne, "", 100},
        {SpeedButton::minusOne, "50", 100},   {SpeedButton::minusOne, "890", 889},
        {SpeedButton::normal, "1234", 890},   {SpeedButton::normal, "", 890},
        {SpeedButton::plusOne, "9999", 9999}, {SpeedButton::plusOne, "9998", 9999},
        {SpeedButton::plusOne, "", 1},        {SpeedButton::plusOne, "99999999", 9999},
        {SpeedButton::twice, "5000", 9999},   {SpeedButton::twice, "4999", 9998},
        {SpeedButton::twice, "445", 890},     {SpeedButton::twice, "999999999999", 9999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pressSpeedButton(c.button, c.box), c.result)
            << "button " << static_cast<int>(c.button) << " on \"" << c.box << '"';
}

TEST(SettingsRules, VolumeStepsStopAt0And9AndTheBarHasEightMarksAStep) {
    EXPECT_EQ(volumeUp(9), 9);
    EXPECT_EQ(volumeUp(8), 9);
    EXPECT_EQ(volumeDown(0), 0);
    EXPECT_EQ(volumeDown(1), 0);
    EXPECT_EQ(volumeBar(0), "");
    EXPECT_EQ(volumeBar(9), std::string(72, '|'));
    EXPECT_EQ(volumeBar(4), std::string(32, '|'));
}

TEST(SettingsRules, ZoomIsTheNearestPercentageOfThePicture) {
    struct Case {
        int width, height, widthPercent, heightPercent;
    };
    const Case cases[] = {
        {544, 432, 200, 200},  {272, 216, 100, 100},   {408, 324, 150, 150},
        {273, 217, 100, 100},                                        // 100.4 and 100.5: the nearest
        {275, 218, 101, 101},  {3, 2, 1, 1},           {1, 1, 1, 1}, // never 0
        {1088, 216, 400, 100}, {5000, 5000, 999, 999},               // the settings file's limit
    };
    for (const Case& c : cases) {
        const ZoomPercent zoom = zoomFromPictureSize(c.width, c.height);
        EXPECT_EQ(zoom.width, c.widthPercent) << c.width;
        EXPECT_EQ(zoom.height, c.heightPercent) << c.height;
    }
}

struct ApplyTest : testing::Test {
    void SetUp() override { resetMachine(3); }
    SettingsChoice choice() const { return currentSettingsChoice(); }
};

TEST_F(ApplyTest, TheChoiceOfTheOpeningControlsChangesNothing) {
    settings.cpuSpeedKHz = 1234;
    settings.volume = 7;
    joysticks.pcJoystick1Stick = 1;
    tapeDeck.tapeWriteProtected = false;
    diskDrives[0].diskWriteProtected = false;
    diskDrives[1].diskWriteProtected = true;
    const Settings before = settings;
    applySettingsChoice(choice());
    EXPECT_EQ(settings.cpuSpeedKHz, 1234);
    EXPECT_EQ(settings.volume, 7);
    EXPECT_EQ(joysticks.pcJoystick1Stick, 1);
    EXPECT_FALSE(tapeDeck.tapeWriteProtected);
    EXPECT_FALSE(diskDrives[0].diskWriteProtected);
    EXPECT_TRUE(diskDrives[1].diskWriteProtected);
    EXPECT_EQ(settings.zoomWidthPercent, before.zoomWidthPercent);
}

TEST_F(ApplyTest, EveryControlReachesItsRecord) {
    SettingsChoice c = choice();
    c.language = 1;
    c.pcJoystick1Stick = 1;
    c.speedText = "1780";
    c.stopOnInvalidOpcode = 1;
    c.zoomWidthText = "150";
    c.zoomHeightText = "300";
    c.tapeWriteProtected = 0;
    c.diskWriteProtected = {0, 1};
    c.volume = 9;
    applySettingsChoice(c);
    EXPECT_EQ(settings.language, 1);
    EXPECT_EQ(hostRecorder.applyLanguageCalls, 1);
    EXPECT_EQ(joysticks.pcJoystick1Stick, 1);
    EXPECT_EQ(settings.cpuSpeedKHz, 1780);
    EXPECT_EQ(settings.stopOnInvalidOpcode, 1);
    EXPECT_EQ(settings.zoomWidthPercent, 150);
    EXPECT_EQ(settings.zoomHeightPercent, 300);
    EXPECT_FALSE(tapeDeck.tapeWriteProtected);
    EXPECT_FALSE(diskDrives[0].diskWriteProtected);
    EXPECT_TRUE(diskDrives[1].diskWriteProtected);
    EXPECT_EQ(settings.volume, 9);
}

TEST_F(ApplyTest, SpeedIsBroughtIntoRangeAndAZeroZoomKeepsThePreviousSize) {
    const std::tuple<const char*, int> speeds[] = {{"50", 100},         {"", 100},      {"0", 100},
                                                   {"100", 100},        {"9999", 9999}, {"10000", 9999},
                                                   {"999999999", 9999}, {"12x", 100}};
    for (const auto& [text, speed] : speeds) {
        SettingsChoice c = choice();
        c.speedText = text;
        applySettingsChoice(c);
        EXPECT_EQ(settings.cpuSpeedKHz, speed) << '"' << text << '"';
    }
    settings.zoomWidthPercent = 250;
    settings.zoomHeightPercent = 175;
    SettingsChoice c = choice();
    c.zoomWidthText = "0";
    c.zoomHeightText = "";
    applySettingsChoice(c);
    EXPECT_EQ(settings.zoomWidthPercent, 250);
    EXPECT_EQ(settings.zoomHeightPercent, 175);
    c.zoomWidthText = "5000";
    c.zoomHeightText = "1";
    applySettingsChoice(c);
    EXPECT_EQ(settings.zoomWidthPercent, 999);
    EXPECT_EQ(settings.zoomHeightPercent, 1);
}

TEST_F(ApplyTest, RestoreDefaultsGivesTheDefaultControls) {
    const ScopedLocale french("fr_FR.UTF-8");
    const SettingsChoice d = defaultSettingsChoice();
    EXPECT_EQ(d.language, 0);
    EXPECT_EQ(d.machineType, 3); // no ROM image anywhere
    EXPECT_EQ(d.pcJoystick1Stick, 0);
    EXPECT_EQ(d.speedText, "890");
    EXPECT_EQ(d.stopOnInvalidOpcode, 0);
    EXPECT_EQ(d.zoomWidthText, "200");
    EXPECT_EQ(d.zoomHeightText, "200");
    EXPECT_EQ(d.tapeWriteProtected, 1);
    EXPECT_EQ(d.diskWriteProtected, (std::array<int, 2>{1, 1}));
    EXPECT_EQ(d.volume, 4);
    // They are the settings' own defaults.
    setDefaultSettings();
    const SettingsChoice fromDefaults = currentSettingsChoice();
    EXPECT_EQ(fromDefaults.machineType, d.machineType);
    EXPECT_EQ(fromDefaults.speedText, d.speedText);
    EXPECT_EQ(fromDefaults.volume, d.volume);
    EXPECT_EQ(fromDefaults.tapeWriteProtected, d.tapeWriteProtected);
}

// "Restore all default values" chooses the language and machine as a first run does: the
// locale's language, and the MC-10 when only its ROM image is found.
TEST(RestoreDefaults, FollowTheFirstRunRules) {
    struct Case {
        const char* locale;
        std::vector<const char*> images; // 8192-byte files put in the program folder
        int language, machineType;
    };
    const Case cases[] = {
        {"en_GB.UTF-8", {}, 1, 3},
        {"fr_FR.UTF-8", {"mc10.rom"}, 0, 2},
        {"C.UTF-8", {"mc10.rom"}, 1, 2},
        {"de_DE.UTF-8", {"mc10.rom", "alice.rom"}, 1, 3},
        {"fr_CA.UTF-8", {"alice.rom"}, 0, 3},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        resetMachine(3);
        emulator.programFolder = folder.path().string() + "/";
        for (const char* image : c.images)
            writeBytes(image, std::vector<std::uint8_t>(8192, 0));
        const ScopedLocale locale(c.locale);
        const SettingsChoice d = defaultSettingsChoice();
        EXPECT_EQ(d.language, c.language) << c.locale;
        EXPECT_EQ(d.machineType, c.machineType) << c.locale << " " << c.images.size();
    }
}

TEST_F(ApplyTest, AnotherComputerRestartsOnlyOnYes) {
    ASSERT_EQ(settings.machineType, 3);
    int questions = 0;
    EXPECT_FALSE(applyMachineType(1, [&] { return ++questions, false; }));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(settings.machineType, 3);
    EXPECT_EQ(statusBarTexts()[0], "Alice+16K");

    const int resetsBefore = hostRecorder.updateStatusBarCalls;
    EXPECT_TRUE(applyMachineType(1, [&] { return ++questions, true; }));
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(settings.machineType, 1);
    EXPECT_EQ(statusBarTexts()[0], "Alice(4K)");
    EXPECT_GT(hostRecorder.updateStatusBarCalls, resetsBefore);
    EXPECT_GE(hostRecorder.updateMediaMenuCalls, 1);

    // The same computer, or no computer button checked (-1): no question.
    EXPECT_FALSE(applyMachineType(1, [&] { return ++questions, true; }));
    EXPECT_FALSE(applyMachineType(-1, [&] { return ++questions, true; }));
    EXPECT_EQ(questions, 2);
}

TEST_F(ApplyTest, TypeSixReadFromTheFileIsKept) {
    settings.machineType = 6;
    const SettingsChoice c = currentSettingsChoice();
    EXPECT_EQ(c.machineType, 6);
    applySettingsChoice(c);
    EXPECT_FALSE(applyMachineType(c.machineType, [] { return true; }));
    EXPECT_EQ(settings.machineType, 6);
}

} // namespace
