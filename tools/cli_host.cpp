// The command-line runner's host: no window, no sound device. Reports go to standard
// error, and every sound buffer counts as played at once, so the machine runs unpaced.
#include "cpu/bus.h"
#include "devices/sound.h"
#include "emulator/frontend.h"
#include "emulator/texts.h"
#include "emulator/warnings.h"
#include "machine/host.h"
#include <cstdio>
#include <optional>

void presentFrame() {}
void updateStatusBar() {}
void pauseChanged(bool) {}
void showAboutDialog() {}
void applyLanguage() {}

namespace {
std::optional<MachineWarning> lastWarning;
} // namespace

// A warning repeated byte after byte (a write-protected tape) is printed once.
void postWarning(MachineWarning warning) {
    if (warning == lastWarning) return;
    lastWarning = warning;
    std::fprintf(stderr, "quodlin-cli: warning: %s\n", uiText(warningTextRow(warning)));
}

void reportFileProblem(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\n') c = ' ';
    std::fprintf(stderr, "quodlin-cli: %s\n", line.c_str());
}

void reportRomProblem(const RomReport& report) {
    if (report.foundWithWrongSize && report.foundSize == romImageSize)
        std::fprintf(stderr, "quodlin-cli: %s cannot be read; using Quodlin's free firmware instead\n",
                     report.foundPath.c_str());
    else if (report.foundWithWrongSize)
        std::fprintf(stderr,
                     "quodlin-cli: %s has %ju bytes instead of 8192; using Quodlin's free firmware instead\n",
                     report.foundPath.c_str(), report.foundSize);
    else
        std::fprintf(stderr, "quodlin-cli: %s not found; using Quodlin's free firmware instead\n",
                     report.fileName.c_str());
    std::fprintf(stderr, "quodlin-cli: folders searched:");
    for (const std::string& folder : report.searchedFolders)
        std::fprintf(stderr, " %s", folder.c_str());
    std::fprintf(stderr, "\n");
}

void reportIllegalOpcode(std::uint8_t code, std::uint16_t address) {
    std::fprintf(stderr, "quodlin-cli: Illegal 6803 operation code\nCode=%02x\nPC=%04x\n", code, address);
}

void updateMediaMenu() {}
void refreshTapeUnit() {}
std::optional<std::string> chooseFile(FileKind) {
    return std::nullopt;
}

void showNotice(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}
// The runner never writes a restored image to a file it was not given.
bool confirmWriteBack(FileKind, const std::string& path) {
    std::fprintf(stderr,
                 "quodlin-cli: %s came from a snapshot and is not written without the user's consent; its "
                 "changes are not saved\n",
                 path.c_str());
    return false;
}
// Nor overwrites a file that another program changed since it was read or written.
ImageChoice askChangedFile(FileKind, const std::string& path) {
    std::fprintf(stderr,
                 "quodlin-cli: %s changed on disk since it was read or written (another program?); not "
                 "overwritten, its changes are not saved\n",
                 path.c_str());
    return ImageChoice::cancel;
}
// Nor drops recorded bytes or chooses another file: what cannot be written is kept (and
// reported by the run's end), and at exit, where keeping is no answer, the runner has said so
// already.
ImageChoice askUnwrittenImage(FileKind, const std::string&, bool cancelOffered) {
    return cancelOffered ? ImageChoice::cancel : ImageChoice::drop;
}
std::optional<std::string> chooseSaveFile(FileKind, const std::string&) {
    return std::nullopt;
}

void queueSoundBuffer(const std::uint8_t*, int) {
    soundBufferPlayed();
}
