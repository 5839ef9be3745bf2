// The user's settings, their defaults and the settings file "quodlin.ini" in the program
// folder. File layout (two-byte numbers big-endian):
//
//   0  format mark 4          1  language 0/1        2  machineType (low nibble 0..7)
//   3  flags: bit 0 tape write-protected, 1 disk 0, 2 disk 1, 3 stop on invalid opcode,
//      4 exact 6803 interrupts (0 in files written before it existed, so they read as off;
//        without a file it is on: a first run, and the runner, take the exact interrupts)
//      5 exact video timing (60 fields a second; older files have it clear)
//      6 typing by character (older files have it clear: typing by position)
//      7 the ROM's own tape and disk routines, the fast tape and disk off (older files have
//        it clear: fast)
//   4  cpuSpeedKHz 100..9999  6  pcJoystick1Stick 0/1 7  zoom width % 1..999
//   9  zoom height % 1..999   11 breakpointAddress   13 patchAddress   15 volume 0..9
//   16 tape path, 0; disk 0 path, 0; disk 1 path, 0 (folder followed by file name)
//   then, when any is, one byte: the slots whose path came from a snapshot and is not yet
//      confirmed by the user, bit 0 tape, bit 1 disk 0, bit 2 disk 1 (absent: none; readers
//      that know only the three paths stop before it)
#pragma once
#include <array>
#include <string>

// The settings that belong to a device live in its record and are saved from there: the
// tape's write protection (tapeDeck.tapeWriteProtected), the disks' (diskDrives[n].
// diskWriteProtected), the stick that the first PC joystick drives (joysticks.pcJoystick1Stick)
// the exact video timing (videoTiming.exactVideo, changed through setExactVideo) and the fast
// tape and disk (romTraps.fastTapeAndDisk, changed through setFastTapeAndDisk).
struct Settings {
    int language;            // 0 French, 1 English
    int machineType;         // 0..7
    int stopOnInvalidOpcode; // 0, 1
    int exactInterrupts;     // 0, 1: the 6803's own interrupts (the default), no periodic interrupt
    int cpuSpeedKHz;         // 100..9999, 890 = 100 %
    int zoomWidthPercent;    // 1..999
    int zoomHeightPercent;   // 1..999
    int breakpointAddress;   // $0000..$FFFF
    int patchAddress;        // $0000..$FFFF
    int volume;              // 0..9
    int typingByCharacter;   // 0 keys by their place (scan code), 1 by the character they give
};
extern Settings settings;

// The settings' ranges, as the settings file keeps them and every control and option takes them.
constexpr int minCpuSpeedKHz = 100, maxCpuSpeedKHz = 9999, normalCpuSpeedKHz = 890;
constexpr int maxVolume = 9;
constexpr int minZoomPercent = 1, maxZoomPercent = 999;

constexpr int maxPathLength = 259;
constexpr const char* settingsFileName = "quodlin.ini";

void setDefaultSettings();
// Hands settings.exactInterrupts to the processor (cpu/interrupts.h); the defaults and the
// settings file apply it themselves, a change made later (the settings dialog, the runner's
// option) calls this.
void applyExactInterrupts();
// The language of the user's locale for messages, as POSIX picks it: the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty; French (0) when it starts with "fr",
// English (1) otherwise, and when none is set.
int systemLanguage();
// The machine type of a first run: the MC-10 +16K (2) when its BASIC ROM is found and the
// Alice's is not (the Alice would start on the free firmware), else the Alice +16K (3).
int firstRunMachineType();
// A first run's choices put into the settings: the system's language and that machine.
void applyFirstRunChoices();
// Program folder from the current directory, then readSettings: the settings read as the
// power-on reads them, without the rest of the power-on, so that a test can read a settings
// file again in the machine as it stands.
void initSettings();
// Defaults, empty slots, the file of the program folder, the language applied.
void readSettings();
// Reads the settings file. On a missing, short or foreign file (a first run) the defaults stay,
// except that the language follows the locale and, when alice.rom is missing and mc10.rom is
// found, the machine is an MC10+16K; then About is shown.
void loadSettings();
// Writes the whole record and the three slots; silently does nothing when it cannot.
void saveSettings();
