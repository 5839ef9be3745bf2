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
std::optional<std::string> chooseSaveFile(FileKind kind) {
    hostRecorder.saveDialogKinds.push_back(kind);
    hostRecorder.chosenKinds.push_back(kind);
    if (hostRecorder.nextChosenPath.empty()) return std::nullopt;
    return hostRecorder.nextChosenPath;
}
ImageChoice askChangedFile(FileKind, const std::string& path) {
    hostRecorder.changedFileQuestions.push_back(path);
    return hostRecorder.changedFileAnswer;
}
ImageChoice askUnwrittenImage(FileKind, const std::string& path) {
    const std::size_t turn = hostRecorder.unwrittenQuestions.size();
    hostRecorder.unwrittenQuestions.push_back(path);
    return turn < hostRecorder.unwrittenAnswers.size() ? hostRecorder.unwrittenAnswers[turn]
                                                       : ImageChoice::cancel;
}
bool confirmWriteBack(FileKind, const std::string& path) {
    hostRecorder.confirmedPaths.push_back(path);
    return hostRecorder.confirmAnswer;
}
bool confirmDiscardTapeChanges(const std::string& path) {
    hostRecorder.discardQuestions.push_back(path);
    return hostRecorder.discardAnswer;
}
bool askSaveTapeElsewhere(const std::string& path) {
    const std::size_t turn = hostRecorder.saveElsewhereQuestions.size();
    hostRecorder.saveElsewhereQuestions.push_back(path);
    return turn < hostRecorder.saveElsewhereAnswers.size() && hostRecorder.saveElsewhereAnswers[turn];
}
void queueSoundBuffer(const std::uint8_t* samples, int count) {
    hostRecorder.soundBuffers.emplace_back(samples, samples + count);
    if (hostRecorder.playSoundAtOnce) soundBufferPlayed();
}
