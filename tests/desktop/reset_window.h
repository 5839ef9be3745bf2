// The start of most desktop tests: the records as a fresh start leaves them, on the free
// firmware without ROM warnings, and a main window over that machine.
#pragma once
#include "app/main_window.h"
#include "cpu/slice_clock.h"
#include "emulator/character_typing.h"
#include "emulator/key_holds.h"
#include "emulator/media_slots.h"
#include "emulator/power_on.h"
#include "emulator/rom_files.h"
#include "emulator/settings.h"
#include "emulator/texts.h"
#include "machine/rom_images.h"
#include "machine/run_control.h"

// Default settings, empty media slots, the machine running, the version string, and the
// free firmware's images counted as read from files (so no ROM warning opens).
inline void resetDesktopRecords() {
    setDefaultSettings();
    mediaSlots = MediaSlots{};
    runControl = RunControl{};
    buildVersionString();
    useFirmwareImages();
    roms.fromFile.fill(true);
    clearKeyHolds();
}

// The machine's time passes until the keys released on the PC are up in the matrix too: a
// key typed by position stays down there for minimumHoldCycles.
inline void letKeyHoldsPass() {
    sliceClock.cyclesExecuted += minimumHoldCycles;
    advanceKeyHolds();
}

// A new main window with its language applied, after a hard reset; not shown yet.
inline MainWindow* newResetWindow() {
    auto* window = new MainWindow();
    window->applyLanguage();
    hardReset();
    return window;
}
