// The rules of the settings dialog that need no window: what its speed, volume and zoom
// controls do to the values they hold, the zoom read back from the picture's size, the
// defaults that "Restore all default values" puts into the controls, and Apply: the
// controls' values written to the settings and the device records, the machine type last,
// after the user has agreed to the restart it needs.
#pragma once
#include "emulator/settings.h"
#include <array>
#include <functional>
#include <string>

// What the dialog's controls hold. The three number boxes keep their text as typed.
struct SettingsChoice {
    int language;         // 0 French, 1 English
    int machineType;      // 0..7; -1 when no computer button is checked
    int pcJoystick1Stick; // 0, 1
    std::string speedText;
    int stopOnInvalidOpcode; // 0, 1
    int exactVideo;          // 0, 1: 60 fields a second (videoTiming.exactVideo)
    int exactInterrupts;     // 0, 1: the 6803's own interrupts, no periodic one
    std::string zoomWidthText, zoomHeightText;
    int tapeWriteProtected; // 0, 1
    std::array<int, 2> diskWriteProtected;
    int volume;            // 0..9, the dialog's working copy
    int typingByCharacter; // 0 by the keys' places, 1 by the characters they give
    int fastTapeAndDisk;   // 0 the ROM's own tape and disk routines, 1 the traps (romTraps)
    int printerLineFeeds;  // 0 the machine's carriage returns, 1 line feeds in the printer file
};

// A number box read as an unsigned number: its leading digits, 0 when it starts with none
// (an empty box); a number beyond 999999999 counts as 999999999.
unsigned boxNumber(const std::string& text);
// The speed brought into 100..9999.
int clampCpuSpeed(unsigned speed);

enum class SpeedButton { halve, minusOne, normal, plusOne, twice };
// What a speed button writes into the speed box holding `text`.
int pressSpeedButton(SpeedButton button, const std::string& text);

// The volume buttons: one step down or up, never past 0 or 9.
int volumeDown(int volume);
int volumeUp(int volume);
// The volume bar: eight "|" a step, none for 0 and 72 for 9.
std::string volumeBar(int volume);

struct ZoomPercent {
    int width, height;
};
// The nearest whole percentages of the 272 x 216 picture for a picture area of that size,
// kept within 1..999 as the settings file keeps them.
ZoomPercent zoomFromPictureSize(int width, int height);

// The controls as the present settings and records set them when the dialog opens (the
// zoom as given: the dialog takes it from the window first).
SettingsChoice currentSettingsChoice();
// The controls as "Restore all default values" sets them: the language and machine as a first
// run chooses them (firstRunMachineType), the rest the settings' defaults.
SettingsChoice defaultSettingsChoice();

// Apply and OK up to the computer: speed (brought into range), language (applied to the
// front end), stick, invalid-opcode stop, the exact video timing and interrupts, zoom, the three write
// protections, volume, the way of typing. A zoom box that holds 0 leaves its percentage as it was, so the
// window never gets a picture of no size; one above 999 gives 999.
void applySettingsChoice(const SettingsChoice& choice);
// Apply and OK's last steps: when `chosenType` (0..7) differs from the machine type,
// `confirmRestart` is asked and a Yes sets it and restarts the machine with a hard reset.
// Then the media menu and the status bar are refreshed. True when the type changed.
bool applyMachineType(int chosenType, const std::function<bool()>& confirmRestart);
