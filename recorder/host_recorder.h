// A host that records: every call the machine makes to its host and every request to the
// front end, kept so that a test, a fuzz target or a benchmark running the machine without
// a window can check what was presented, warned or reported.
#pragma once
#include "emulator/frontend.h"
#include "machine/host.h"
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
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
    std::vector<FileKind> saveDialogKinds; // one per chooseSaveFile call (also in chosenKinds)
    std::vector<std::pair<FileKind, std::string>> saveDialogs; // kind and path of each Save dialog
    std::vector<std::string> savePaths; // what the Save dialogs "choose" in turn; then nextChosenPath
    ImageChoice changedFileAnswer = ImageChoice::cancel; // what askChangedFile answers
    std::vector<std::string> changedFileQuestions;       // one path per askChangedFile call
    // askUnwrittenImage's answers in turn, then `unwrittenAnswer`; its questions (the path, and
    // whether cancel was offered).
    std::vector<ImageChoice> unwrittenAnswers;
    ImageChoice unwrittenAnswer = ImageChoice::cancel;
    std::vector<std::string> unwrittenQuestions;
    std::vector<bool> unwrittenCancelOffered;
};
extern HostRecorder hostRecorder;

// Each askUnwrittenImage question so far: its path, and whether cancel was offered.
inline std::vector<std::pair<std::string, bool>> unwrittenQuestionsAsked() {
    std::vector<std::pair<std::string, bool>> asked;
    for (std::size_t n = 0; n < hostRecorder.unwrittenQuestions.size(); ++n)
        asked.emplace_back(hostRecorder.unwrittenQuestions[n], hostRecorder.unwrittenCancelOffered[n]);
    return asked;
}

// File kinds by number in test messages.
inline std::ostream& operator<<(std::ostream& out, FileKind kind) {
    return out << static_cast<int>(kind);
}
