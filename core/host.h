// What the emulated machine needs from its host. The desktop program, the command-line
// runner and the tests' recording double each define these functions; the machine library
// calls them and knows nothing else of windows, sound devices or message boxes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A ROM image that could not be used at a hard reset: which file, what was wrong with it,
// and where it was looked for. The machine runs on the free firmware instead.
struct RomReport {
    std::string fileName;                 // "mc10.rom", "alice.rom", "diskbasic.rom" or "disklow.rom"
    bool foundWithWrongSize = false;      // false: no file of that name in any searched folder
    std::uintmax_t foundSize = 0;         // size of the first file found, when foundWithWrongSize
    std::string foundPath;                // that file, when foundWithWrongSize
    std::vector<std::string> searchedFolders;
};

// Shows the frame buffer; called after every 26th band and by the full-frame render.
void presentFrame();
// Refreshes the status bar texts; called after every frame and after a hard reset.
void updateStatusBar();
// Queues a warning (a text-table row) to be shown outside the emulation; never blocks.
void postWarning(int textId);
// Tells the host that the pause state changed (the desktop checks its menu item).
void pauseChanged(int paused);
// Tells the host that a ROM image is missing or has the wrong size.
void reportRomProblem(const RomReport& report);
// Tells the host that the machine stopped on an undefined opcode `code` at `address`.
void reportIllegalOpcode(std::uint8_t code, std::uint16_t address);
// Shows the About dialog; called by the settings loader on a first run.
void showAboutDialog();
// Re-labels the host's title and menus in the current language.
void applyLanguage();
// Refreshes the File menu's media items (after a tape or disk is mounted or removed).
void updateMediaMenu();
// Shows the file dialog of `kind` (1 tape, 2 and 3 disks, 4 screenshot, 5 snapshot, 6 text,
// 7 binary); 0 with the path in chosenPath (app/media_slots.h), -1 when cancelled.
int chooseFile(int kind);
// An information box with an OK button.
void showNotice(const std::string& caption, const std::string& text);
// Asks the user whether the restored image may be written to `path`; true = Yes.
bool confirmWriteBack(const std::string& path);
// Before a snapshot replaces a tape whose changes could not be written to `path`: true drops
// them and restores, false keeps the tape and cancels the restore.
bool confirmDiscardTapeChanges(const std::string& path);
// At exit, after the tape could not be written to `path`: true when the user wants to save
// it under another name (chosen next with chooseFile), false to quit without it.
bool askSaveTapeElsewhere(const std::string& path);
// Hands one filled sound buffer to the audio device; the device calls soundBufferPlayed()
// (devices/sound.h) when it has been played.
void queueSoundBuffer(const std::uint8_t* samples, int count);
