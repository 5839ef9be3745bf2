// What the emulator layer asks of the front end that runs it: the user-interface requests
// (the About box of a first run, the language, a file to choose, a question, a notice) and
// the reports that only a user can act on. The desktop program, the command-line runner
// and the tests' recording double each define these functions.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The kinds of file the user chooses, each with its own dialog set-up: a snapshot to save, and
// one to restore (an existing file, through an Open dialog).
enum class FileKind {
    tape = 1,
    disk0,
    disk1,
    screenshot,
    snapshot,
    simulationText,
    binary,
    snapshotToRestore,
    symbols = 16
};

// A ROM image that could not be used at a hard reset: which file, what was wrong with it,
// and where it was looked for. The machine runs on the free firmware instead.
struct RomReport {
    std::string fileName;            // "mc10.rom", "alice.rom", "diskbasic.rom" or "disklow.rom"
    bool foundWithWrongSize = false; // false: no file of that name in any searched folder
    std::uintmax_t foundSize = 0;    // size of the first file found, when foundWithWrongSize;
                                     // 8192: the file has the right size but cannot be read
    std::string foundPath;           // that file, when foundWithWrongSize
    std::vector<std::string> searchedFolders;
};

// Shows the About dialog; called by the settings loader on a first run.
void showAboutDialog();
// Re-labels the front end's title and menus in the current language.
void applyLanguage();
// Refreshes the File menu's media items (after a tape or disk is mounted or removed).
void updateMediaMenu();
// Rebuilds the open tape unit dialog's name box, file list, counter and record box after a
// mount, an unload or a change of protection; nothing while that dialog is closed. (Its
// counter follows the tape's moves through updateStatusBar.)
void refreshTapeUnit();
// Tells the user that a file could not be opened or written: `text` says what, with the file's
// path and the reason in words (emulator/file_problems.h).
void reportFileProblem(const std::string& text);
// Tells the user that a ROM image is missing or unusable.
void reportRomProblem(const RomReport& report);
// The file dialog of `kind`: the chosen path, or nothing when cancelled.
std::optional<std::string> chooseFile(FileKind kind);
// An information box with an OK button.
void showNotice(const std::string& caption, const std::string& text);
// The Save dialog for a changed image of slot `kind` (tape, disk 0, disk 1) saved under
// another name, in the folder of `path` and proposing its name (a new name taken at once, an
// existing file replaced only after a question): the chosen path, or nothing when cancelled.
std::optional<std::string> chooseSaveFile(FileKind kind, const std::string& path);
// Asks whether the image of slot `kind` may be written to `path`, a file that a snapshot named
// and the user has not chosen; true = Yes.
bool confirmWriteBack(FileKind kind, const std::string& path);
// The answers about a changed image that is not simply written to its file.
enum class ImageChoice { overwrite, saveElsewhere, drop, cancel };
// `path` changed on disk since the program read or last wrote it (another program, another
// instance): overwrite it, save the image elsewhere (chooseSaveFile next), or drop the image's
// changes; cancel keeps the image in memory, unwritten.
ImageChoice askChangedFile(FileKind kind, const std::string& path);
// The image of slot `kind` was not written to `path` (the write failed or was refused) at a
// moment after which no later write-back comes (a restore, the exit, a change of machine, an
// unload, a new mount): save it elsewhere, drop its changes, or cancel that moment's action and
// keep the image. `cancelOffered` false (the tape at exit): cancel is no answer, and the
// question comes again until one of the other two is given.
ImageChoice askUnwrittenImage(FileKind kind, const std::string& path, bool cancelOffered);
