// The quick and menu saving commands of snapshots and screenshots.
#include "emulator/quick_saves.h"
#include "emulator/display_output.h"
#include "emulator/frontend.h"
#include "emulator/program_folder.h"
#include "emulator/texts.h"
#include "machine/run_control.h"
#include <cstdio>
#include <filesystem>
#include <system_error>

QuickSaves quickSaves;

std::optional<std::string> findFreeQuickName(const std::string& extension) {
    for (int number = 1; number <= 99; ++number) {
        char name[8];
        std::snprintf(name, sizeof name, "%02d", number);
        const std::string candidate = emulator.programFolder + "quodlin" + name + extension;
        std::error_code error;
        if (!std::filesystem::exists(candidate, error)) return candidate;
    }
    return std::nullopt;
}

void reportQuickFailure(const SavedFileKind& kind, const std::string& text) {
    if (displayState.fullScreen)
        quickSaves.*kind.pendingFailure = text;
    else
        showNotice(uiText(kind.errorCaption), text);
}

std::optional<std::string> quickSave(const SavedFileKind& kind) {
    const bool wasPaused = runControl.paused;
    setPaused(true);
    std::optional<std::string> saved = findFreeQuickName(kind.extension);
    if (!saved) {
        reportQuickFailure(kind, uiText(kind.limitText));
    } else if (!kind.save(*saved)) {
        reportQuickFailure(kind, uiTextWith(kind.writeFailedText, *saved));
        saved.reset();
    } else if (!displayState.fullScreen) {
        showNotice(uiText(kind.savedCaption), *saved);
    }
    setPaused(wasPaused);
    return saved;
}

void saveAs(const SavedFileKind& kind) {
    const std::optional<std::string> path = chooseFile(kind.fileKind);
    if (!path) return;
    if (kind.save(*path))
        showNotice(uiText(kind.savedCaption), *path);
    else
        showNotice(uiText(kind.errorCaption), uiTextWith(kind.writeFailedText, *path));
}

void reportPendingFailures() {
    const std::pair<std::string QuickSaves::*, int> pending[] = {
        {&QuickSaves::pendingScreenshotFailure, textRow::screenshotError},
        {&QuickSaves::pendingSnapshotFailure, textRow::snapshotError},
    };
    for (const auto& [failure, caption] : pending) {
        if ((quickSaves.*failure).empty()) continue;
        const std::string text = quickSaves.*failure;
        (quickSaves.*failure).clear();
        showNotice(uiText(caption), text);
    }
}
