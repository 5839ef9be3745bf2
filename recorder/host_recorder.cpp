// The recording host double linked into the tests in place of a window.
#include "recorder/host_recorder.h"
#include "devices/sound.h"
#include "emulator/frontend.h"
#include "emulator/warnings.h"

HostRecorder hostRecorder;

void presentFrame() {
    ++hostRecorder.presentFrameCalls;
    if (hostRecorder.onPresentFrame) hostRecorder.onPresentFrame();
}
void updateStatusBar() {
    ++hostRecorder.updateStatusBarCalls;
}
void postWarning(MachineWarning warning) {
    hostRecorder.warnings.push_back(warningTextRow(warning));
}
void pauseChanged(bool paused) {
    hostRecorder.pauseChanges.push_back(paused);
}
void reportRomProblem(const RomReport& report) {
    hostRecorder.romReports.push_back(report);
}
void reportIllegalOpcode(std::uint8_t code, std::uint16_t address) {
    hostRecorder.illegalOpcodes.emplace_back(code, address);
}
void showAboutDialog() {
    ++hostRecorder.showAboutDialogCalls;
}
void applyLanguage() {
    ++hostRecorder.applyLanguageCalls;
}
void updateMediaMenu() {
    ++hostRecorder.updateMediaMenuCalls;
}
void refreshTapeUnit() {
    ++hostRecorder.refreshTapeUnitCalls;
}
std::optional<std::string> chooseFile(FileKind kind) {
    hostRecorder.chosenKinds.push_back(kind);
    if (hostRecorder.nextChosenPath.empty()) return std::nullopt;
    return hostRecorder.nextChosenPath;
}
void showNotice(const std::string& caption, const std::string& text) {
    hostRecorder.notices.emplace_back(caption, text);
}
ImageChoice askChangedFile(FileKind, const std::string& path) {
    hostRecorder.changedFileQuestions.push_back(path);
    return hostRecorder.changedFileAnswer;
}
ImageChoice askUnwrittenImage(FileKind, const std::string& path, bool cancelOffered) {
    const std::size_t turn = hostRecorder.unwrittenQuestions.size();
    hostRecorder.unwrittenQuestions.push_back(path);
    hostRecorder.unwrittenCancelOffered.push_back(cancelOffered);
    return turn < hostRecorder.unwrittenAnswers.size() ? hostRecorder.unwrittenAnswers[turn]
                                                       : hostRecorder.unwrittenAnswer;
}
void reportFileProblem(const std::string& text) {
    hostRecorder.fileProblems.push_back(text);
}
bool confirmWriteBack(FileKind, const std::string& path) {
    hostRecorder.confirmedPaths.push_back(path);
    return hostRecorder.confirmAnswer;
}
// The turn-by-turn paths of savePaths first, then nextChosenPath.
std::optional<std::string> chooseSaveFile(FileKind kind, const std::string& path) {
    const std::size_t turn = hostRecorder.saveDialogs.size();
    hostRecorder.saveDialogKinds.push_back(kind);
    hostRecorder.saveDialogs.emplace_back(kind, path);
    hostRecorder.chosenKinds.push_back(kind);
    const std::string chosen =
        turn < hostRecorder.savePaths.size() ? hostRecorder.savePaths[turn] : hostRecorder.nextChosenPath;
    if (chosen.empty()) return std::nullopt;
    return chosen;
}
void queueSoundBuffer(const std::uint8_t* samples, int count) {
    hostRecorder.soundBuffers.emplace_back(samples, samples + count);
    if (hostRecorder.playSoundAtOnce) soundBufferPlayed();
}
