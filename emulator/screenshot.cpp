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
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {
void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int n = 0; n < bytes; ++n)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * n)));
}
void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t crc32Of(const std::uint8_t* bytes, std::size_t length) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> built{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            built[n] = c;
        }
        return built;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t n = 0; n < length; ++n)
        crc = table[(crc ^ bytes[n]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// A chunk: length, type, data, and the CRC of type and data.
void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    putBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, crc32Of(out.data() + typeAt, out.size() - typeAt));
}

bool endsWithPng(const std::string& path) {
    if (path.size() < 4) return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".png";
}

} // namespace

std::vector<std::uint8_t> screenshotPng() {
    // The rows as PNG filters them: a 0 ("none") before each row's R, G, B bytes.
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(frameHeight) * (1 + frameWidth * 3));
    for (int row = 0; row < frameHeight; ++row) {
        raw.push_back(0);
        for (int column = 0; column < frameWidth; ++column) {
            const std::uint32_t pixel = frameBuffer[row * frameWidth + column];
            raw.push_back(static_cast<std::uint8_t>(pixel >> 16));
            raw.push_back(static_cast<std::uint8_t>(pixel >> 8));
            raw.push_back(static_cast<std::uint8_t>(pixel));
        }
    }
    // A zlib stream of stored blocks of at most 65,535 bytes, then the Adler-32 of the rows.
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    for (std::size_t at = 0; at < raw.size();) {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        zlib.push_back(at + length == raw.size() ? 1 : 0); // BFINAL on the last, BTYPE 00
        putLittleEndian(zlib, static_cast<std::uint32_t>(length), 2);
        putLittleEndian(zlib, static_cast<std::uint32_t>(~length & 0xFFFF), 2);
        zlib.insert(zlib.end(), raw.begin() + static_cast<long>(at),
                    raw.begin() + static_cast<long>(at + length));
        at += length;
    }
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(zlib, b << 16 | a);

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, frameWidth);
    putBigEndian(header, frameHeight);
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, filter 0, no interlace
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", zlib);
    putChunk(file, "IEND", {});
    return file;
}

bool saveScreenshot(const std::string& path) {
    if (endsWithPng(path)) {
        const std::vector<std::uint8_t> png = screenshotPng();
        return replaceFileSafely(path, png.data(), png.size());
    }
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
