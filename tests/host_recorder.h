// A host for the tests: records every call the machine makes to its host so a test can
// check what was presented, warned or reported.
#pragma once
#include "core/host.h"
#include "emulator/frontend.h"
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

struct HostRecorder {
    int presentFrameCalls = 0;
    std::function<void()> onPresentFrame; // called at each present, to read the frame shown
    int updateStatusBarCalls = 0;
    int showAboutDialogCalls = 0;
    int applyLanguageCalls = 0;
    std::vector<int> warnings; // the text-table row of each warning posted
    std::vector<int> pauseChanges;
    std::vector<RomReport> romReports;
    std::vector<std::string> fileProblems; // the text of each reportFileProblem
    std::vector<std::pair<std::uint8_t, std::uint16_t>> illegalOpcodes;
    std::vector<std::vector<std::uint8_t>> soundBuffers;
    bool playSoundAtOnce = false; // return each queued buffer to the ring at once
    int updateMediaMenuCalls = 0;
    int refreshTapeUnitCalls = 0;
    std::vector<FileKind> chosenKinds;
    std::string nextChosenPath; // what the file dialog "chooses"; empty: cancelled
    std::vector<std::pair<std::string, std::string>> notices; // caption, text
    bool confirmAnswer = false;                               // what confirmWriteBack answers
    std::vector<std::string> confirmedPaths;                  // one per confirmWriteBack call
    // askAboutUnwrittenChanges's answers in turn, then `unwrittenAnswer`; its questions (the
    // path, and whether keep was offered).
    std::vector<UnwrittenChoice> unwrittenAnswers;
    UnwrittenChoice unwrittenAnswer = UnwrittenChoice::keep;
    std::vector<std::pair<std::string, bool>> unwrittenQuestions;
    std::vector<std::string> savePaths; // what the Save dialogs "choose" in turn; then cancelled
    std::vector<std::pair<FileKind, std::string>> saveDialogs; // kind and path of each Save dialog
};
extern HostRecorder hostRecorder;

// File kinds by number in test messages.
inline std::ostream& operator<<(std::ostream& out, FileKind kind) {
    return out << static_cast<int>(kind);
}
