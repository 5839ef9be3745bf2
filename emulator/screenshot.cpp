// Writing the frame buffer as a 32-bit BMP file, and the two screenshot commands.
#include "emulator/screenshot.h"
#include "emulator/display_output.h"
#include "emulator/frontend.h"
#include "emulator/media_slots.h"
#include "emulator/quick_saves.h"
#include "emulator/safe_file.h"
#include "emulator/texts.h"
#include "machine/host.h"
#include "machine/run_control.h"
#include "video/frame_buffer.h"
#include <array>
#include <cstdint>
#include <vector>

namespace {
void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int n = 0; n < bytes; ++n)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * n)));
}
} // namespace

bool saveScreenshot(const std::string& path) {
    std::vector<std::uint8_t> file;
    file.reserve(screenshotFileSize);
    file.push_back('B');
    file.push_back('M');
    putLittleEndian(file, screenshotFileSize, 4);
    putLittleEndian(file, 0, 4);  // two reserved words
    putLittleEndian(file, 54, 4); // pixel data offset
    putLittleEndian(file, 40, 4); // information header size
    putLittleEndian(file, frameWidth, 4);
    putLittleEndian(file, frameHeight, 4); // positive: bottom-up rows
    putLittleEndian(file, 1, 2);
    putLittleEndian(file, 32, 2);
    for (int field = 0; field < 6; ++field)
        putLittleEndian(file, 0, 4);
    for (int row = frameHeight - 1; row >= 0; --row)
        for (int column = 0; column < frameWidth; ++column)
            putLittleEndian(file, frameBuffer[row * frameWidth + column], 4);

    return replaceFileSafely(path, file.data(), file.size());
}

namespace {
const SavedFileKind screenshotFiles = {".bmp",
                                       FileKind::screenshot,
                                       saveScreenshot,
                                       textRow::screenshotSaved,
                                       textRow::screenshotError,
                                       textRow::screenshotWriteFailed,
                                       textRow::screenshotLimit,
                                       &QuickSaves::pendingScreenshotFailure};
} // namespace

void quickScreenshot() {
    quickSave(screenshotFiles);
}

void saveScreenshotAs() {
    saveAs(screenshotFiles);
}
