// The saving commands that snapshots and screenshots share: the quick key (F11, F12) saves
// to the program folder's first free quodlinNN name and says so, silently in full screen,
// where a failure waits until full screen ends; the menu command saves to a chosen file.
#pragma once
#include "emulator/frontend.h"
#include <optional>
#include <string>

// What the quick keys remember during a run.
struct QuickSaves {
    std::string lastSnapshotPath;       // the snapshot that F11 saved last; empty until then
    std::string pendingSnapshotFailure; // failures met in full screen, told when it ends
    std::string pendingScreenshotFailure;
};
extern QuickSaves quickSaves;

// One kind of saved file and its texts (text-table rows).
struct SavedFileKind {
    const char* extension;            // ".mrx", ".bmp"
    FileKind fileKind;                // its file dialog
    bool (*save)(const std::string&); // writes the file; false when it could not
    int savedCaption, errorCaption;   // "New ... saved", "... error"
    int writeFailedText, limitText;   // "... could not be written: %s", "Maximum ... is 99"
    std::string QuickSaves::*pendingFailure;
};

// emulator.programFolder + "quodlinNN" + extension, NN the first of 01..99 without a file; nothing
// when all 99 exist.
std::optional<std::string> findFreeQuickName(const std::string& extension);
// The quick key: pauses, saves to the next free quick name and says so (silent in full
// screen, where a failure is kept back). The path written, or nothing.
std::optional<std::string> quickSave(const SavedFileKind& kind);
// The menu command: saves to a file the user chooses and says so.
void saveAs(const SavedFileKind& kind);
// A failure of `kind` told now, or kept back until full screen ends.
void reportQuickFailure(const SavedFileKind& kind, const std::string& text);
// Shows the failures that full screen kept back.
void reportPendingFailures();
