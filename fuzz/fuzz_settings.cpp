// The settings file: any bytes as quodlin.ini, read by the power-on as the programs start
// (the tape slot it names is mounted by the hard reset). Every setting must end in its
// range, a path no longer than the file allows, and the file that the program then writes
// must read back to the same settings.
#include "devices/disk_drive.h"
#include "devices/joystick.h"
#include "devices/tape_deck.h"
#include "emulator/media_slots.h"
#include "emulator/settings.h"
#include "fuzz/fuzz_check.h"
#include "recorder/host_recorder.h"

namespace {

struct SettingsSeen {
    Settings record;
    std::array<bool, 2> diskWriteProtected;
    bool tapeWriteProtected;
    int pcJoystick1Stick;
    std::string tape, disk0, disk1; // the slot's path when it names a file, else empty
};

std::string mountedPath(FileKind kind, const std::string& fileName) {
    return fileName.empty() ? std::string() : slotPath(kind);
}

SettingsSeen seen() {
    return {settings,
            {diskDrives[0].diskWriteProtected, diskDrives[1].diskWriteProtected},
            tapeDeck.tapeWriteProtected,
            joysticks.pcJoystick1Stick,
            mountedPath(FileKind::tape, mediaSlots.tapeFileName),
            mountedPath(FileKind::disk0, mediaSlots.diskFileName[0]),
            mountedPath(FileKind::disk1, mediaSlots.diskFileName[1])};
}

bool sameSettings(const SettingsSeen& a, const SettingsSeen& b) {
    const Settings& x = a.record;
    const Settings& y = b.record;
    return x.language == y.language && x.machineType == y.machineType &&
           a.diskWriteProtected == b.diskWriteProtected && x.stopOnInvalidOpcode == y.stopOnInvalidOpcode &&
           x.cpuSpeedKHz == y.cpuSpeedKHz && x.zoomWidthPercent == y.zoomWidthPercent &&
           x.zoomHeightPercent == y.zoomHeightPercent && x.breakpointAddress == y.breakpointAddress &&
           x.patchAddress == y.patchAddress && x.volume == y.volume &&
           a.pcJoystick1Stick == b.pcJoystick1Stick && a.tape == b.tape && a.disk0 == b.disk0 &&
           a.disk1 == b.disk1;
}

void checkSettingsFile(const std::uint8_t* data, std::size_t size, FuzzReport& report) {
    FuzzWorkFolder work;
    work.writeFile(settingsFileName, data, size);
    startFuzzMachineReadingSettings();

    const Settings& s = settings;
    report.expect(s.language == 0 || s.language == 1, "language out of range");
    report.expect(s.machineType >= 0 && s.machineType <= 7, "machine type out of range");
    report.expect(s.cpuSpeedKHz >= 100 && s.cpuSpeedKHz <= 9999, "speed out of range");
    report.expect(s.zoomWidthPercent >= 1 && s.zoomWidthPercent <= 999, "zoom width out of range");
    report.expect(s.zoomHeightPercent >= 1 && s.zoomHeightPercent <= 999, "zoom height out of range");
    report.expect(s.volume >= 0 && s.volume <= 9, "volume out of range");
    report.expect(s.breakpointAddress >= 0 && s.breakpointAddress <= 0xFFFF, "breakpoint out of range");
    report.expect(s.patchAddress >= 0 && s.patchAddress <= 0xFFFF, "patch address out of range");
    report.expect(joysticks.pcJoystick1Stick == 0 || joysticks.pcJoystick1Stick == 1, "stick out of range");
    const bool usable = size >= 16 && data[0] == 4;
    report.expect((hostRecorder.showAboutDialogCalls > 0) == !usable,
                  "About shown for a usable file or not for a first run");
    // A mounted tape is the file the slot names, byte for byte.
    if (tapeDeck.tapeLoaded) {
        const std::vector<std::uint8_t> file = work.readFile(slotPath(FileKind::tape));
        report.expect(file.size() == static_cast<std::size_t>(tapeDeck.tapeLength) &&
                          std::equal(file.begin(), file.end(), tapeDeck.tapeImage.begin()),
                      "the mounted tape differs from its file");
    }

    // What the program writes reads back the same.
    const SettingsSeen before = seen();
    saveSettings();
    startFuzzMachineReadingSettings();
    report.expect(sameSettings(before, seen()), "the written settings read back differently");
    report.expect(hostRecorder.showAboutDialogCalls == 0, "the written settings read as a first run");
    work.expectConfined(report, heldPaths());
}

const bool registered = registerFuzzCheck("settings", checkSettingsFile);

} // namespace
