// The settings dialog's window-free rules.
#include "emulator/settings_rules.h"
#include "cpu/interrupts.h"
#include "devices/disk_drive.h"
#include "devices/joystick.h"
#include "devices/printer.h"
#include "devices/tape_deck.h"
#include "emulator/frontend.h"
#include "emulator/input_recording.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/settings.h"
#include "machine/board_reset.h"
#include "machine/host.h"
#include "machine/slice.h"
#include "video/frame_buffer.h"
#include <algorithm>
#include <cstdint>

namespace {
constexpr unsigned largestBoxNumber = 999999999;

// A zoom box's percentage, or `previous` when it holds 0.
int zoomOf(const std::string& text, int previous) {
    const unsigned percent = boxNumber(text);
    if (percent == 0) return previous;
    return static_cast<int>(std::min<unsigned>(percent, maxZoomPercent));
}
} // namespace

unsigned boxNumber(const std::string& text) {
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<unsigned>(c - '0');
        if (value > largestBoxNumber) return largestBoxNumber;
    }
    return static_cast<unsigned>(value);
}

int clampCpuSpeed(unsigned speed) {
    return static_cast<int>(std::clamp<unsigned>(speed, minCpuSpeedKHz, maxCpuSpeedKHz));
}

int pressSpeedButton(SpeedButton button, const std::string& text) {
    const unsigned speed = boxNumber(text);
    switch (button) {
    case SpeedButton::halve: return std::max<int>(static_cast<int>(speed / 2), minCpuSpeedKHz);
    case SpeedButton::minusOne: return speed <= minCpuSpeedKHz ? minCpuSpeedKHz : static_cast<int>(speed - 1);
    case SpeedButton::normal: return normalCpuSpeedKHz;
    case SpeedButton::plusOne: return speed >= maxCpuSpeedKHz ? maxCpuSpeedKHz : static_cast<int>(speed + 1);
    case SpeedButton::twice: return speed > maxCpuSpeedKHz / 2 ? maxCpuSpeedKHz : static_cast<int>(speed * 2);
    }
    return static_cast<int>(speed);
}

int volumeDown(int volume) {
    return volume > 0 ? volume - 1 : volume;
}

int volumeUp(int volume) {
    return volume < maxVolume ? volume + 1 : volume;
}

std::string volumeBar(int volume) {
    return std::string(static_cast<std::size_t>(std::clamp(volume, 0, maxVolume) * 8), '|');
}

ZoomPercent zoomFromPictureSize(int width, int height) {
    auto percent = [](int pixels, int full) {
        return std::clamp((pixels * 100 + full / 2) / full, minZoomPercent, maxZoomPercent);
    };
    return {percent(width, frameWidth), percent(height, frameHeight)};
}

SettingsChoice currentSettingsChoice() {
    return SettingsChoice{
        .language = settings.language,
        .machineType = settings.machineType,
        .pcJoystick1Stick = joysticks.pcJoystick1Stick,
        .speedText = std::to_string(settings.cpuSpeedKHz),
        .stopOnInvalidOpcode = settings.stopOnInvalidOpcode,
        .exactVideo = videoTiming.exactVideo ? 1 : 0,
        .exactInterrupts = settings.exactInterrupts,
        .zoomWidthText = std::to_string(settings.zoomWidthPercent),
        .zoomHeightText = std::to_string(settings.zoomHeightPercent),
        .tapeWriteProtected = tapeDeck.tapeWriteProtected ? 1 : 0,
        .diskWriteProtected = {diskDrives[0].diskWriteProtected ? 1 : 0,
                               diskDrives[1].diskWriteProtected ? 1 : 0},
        .volume = settings.volume,
        .typingByCharacter = settings.typingByCharacter,
        .fastTapeAndDisk = romTraps.fastTapeAndDisk ? 1 : 0,
        .printerLineFeeds = printer.lineFeeds ? 1 : 0,
    };
}

SettingsChoice defaultSettingsChoice() {
    return SettingsChoice{
        .language = systemLanguage(),         // as a first run chooses them
        .machineType = firstRunMachineType(), // the MC-10 when only its ROM is there
        .pcJoystick1Stick = 0,
        .speedText = std::to_string(normalCpuSpeedKHz),
        .stopOnInvalidOpcode = 0,
        .exactVideo = 0,
        .exactInterrupts = 1,
        .zoomWidthText = "200",
        .zoomHeightText = "200",
        .tapeWriteProtected = 1,
        .diskWriteProtected = {1, 1},
        .volume = 4,
        .typingByCharacter = 0,
        .fastTapeAndDisk = 1,
        .printerLineFeeds = 0,
    };
}

void applySettingsChoice(const SettingsChoice& choice) {
    cutInputRecording(); // a speed or an interrupt mode that the recording does not hold
    settings.cpuSpeedKHz = clampCpuSpeed(boxNumber(choice.speedText));
    settings.language = choice.language == 1 ? 1 : 0;
    applyLanguage();
    joysticks.pcJoystick1Stick = choice.pcJoystick1Stick == 1 ? 1 : 0;
    settings.stopOnInvalidOpcode = choice.stopOnInvalidOpcode ? 1 : 0;
    if ((choice.exactVideo != 0) != videoTiming.exactVideo) setExactVideo(choice.exactVideo != 0);
    settings.exactInterrupts = choice.exactInterrupts ? 1 : 0;
    applyExactInterrupts();
    settings.zoomWidthPercent = zoomOf(choice.zoomWidthText, settings.zoomWidthPercent);
    settings.zoomHeightPercent = zoomOf(choice.zoomHeightText, settings.zoomHeightPercent);
    tapeDeck.tapeWriteProtected = choice.tapeWriteProtected != 0;
    for (int drive = 0; drive < 2; ++drive) {
        // A box left as it was keeps the protection that the disk in the drive has for
        // itself; one the user changed is the user's protection of the drive from now on.
        const bool chosen = choice.diskWriteProtected[drive] != 0;
        if (chosen == diskDrives[drive].diskWriteProtected) continue;
        diskDrives[drive].diskWriteProtected = chosen;
        mediaSlots.diskProtectionSet[drive].reset();
    }
    settings.volume = std::clamp(choice.volume, 0, maxVolume);
    settings.typingByCharacter = choice.typingByCharacter ? 1 : 0;
    if ((choice.fastTapeAndDisk != 0) != romTraps.fastTapeAndDisk)
        setFastTapeAndDisk(choice.fastTapeAndDisk != 0, settings.machineType);
    printer.lineFeeds = choice.printerLineFeeds != 0;
}

bool applyMachineType(int chosenType, const std::function<bool()>& confirmRestart) {
    bool changed = false;
    if (chosenType >= 0 && chosenType <= 7 && chosenType != settings.machineType && confirmRestart() &&
        disksMayLeaveFor(chosenType)) {
        settings.machineType = chosenType;
        hardReset();
        changed = true;
    }
    updateMediaMenu();
    updateStatusBar();
    return changed;
}
