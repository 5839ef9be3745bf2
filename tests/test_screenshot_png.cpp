// PNG screenshots: a .png name (any case) gives a PNG file whose chunks' CRCs and zlib
// stream check out and whose pixels are the frame's; other names stay BMP; the runner's
// --screenshot writes PNG for a .png name.
#include "emulator/screenshot.h"
#include "tests/cli_runner.h"
#include "tests/machine_fixture.h"
#include "tests/temp_folder.h"
#include "video/frame_buffer.h"
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::uint32_t bigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// The bitwise CRC-32 of PNG, written out apart from the program's table.
std::uint32_t crc32(const std::uint8_t* bytes, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t n = 0; n < length; ++n) {
        crc ^= bytes[n];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

} // namespace

TEST(ScreenshotPng, APngNameGivesAPngOfTheFrame) {
    TempFolder folder;
    resetMachine(2);
    for (int n = 0; n < frameWidth * frameHeight; ++n)
        frameBuffer[n] = static_cast<std::uint32_t>(n * 2654435761u) & 0xFFFFFF;
    ASSERT_TRUE(saveScreenshot((folder.path() / "shot.PNG").string()));
    const std::vector<std::uint8_t> file = readBytes("shot.PNG");
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 8),
              (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 13, 10, 0x1A, 10}));
    std::vector<std::string> types;
    std::vector<std::uint8_t> idat;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = bigEndian(file, at);
        ASSERT_LE(at + 12 + length, file.size());
        types.emplace_back(file.begin() + static_cast<long>(at + 4),
                           file.begin() + static_cast<long>(at + 8));
        EXPECT_EQ(bigEndian(file, at + 8 + length), crc32(file.data() + at + 4, length + 4)) << types.back();
        if (types.back() == "IHDR") {
            EXPECT_EQ(bigEndian(file, at + 8), 272u);
            EXPECT_EQ(bigEndian(file, at + 12), 216u);
            EXPECT_EQ(file[at + 16], 8);
            EXPECT_EQ(file[at + 17], 2); // RGB
        }
        if (types.back() == "IDAT")
            idat.assign(file.begin() + static_cast<long>(at + 8),
                        file.begin() + static_cast<long>(at + 8 + length));
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    // The zlib stream: its header, stored blocks, and the rows inside them.
    ASSERT_GT(idat.size(), 2u);
    EXPECT_EQ((idat[0] * 256 + idat[1]) % 31, 0);
    std::vector<std::uint8_t> rows;
    std::size_t at = 2;
    for (bool last = false; !last;) {
        ASSERT_LT(at + 5, idat.size());
        last = idat[at] & 1;
        EXPECT_EQ(idat[at] & 6, 0); // stored
        const std::size_t length = idat[at + 1] | idat[at + 2] << 8;
        EXPECT_EQ(length ^ (idat[at + 3] | idat[at + 4] << 8), 0xFFFFu);
        rows.insert(rows.end(), idat.begin() + static_cast<long>(at + 5),
                    idat.begin() + static_cast<long>(at + 5 + length));
        at += 5 + length;
    }
    ASSERT_EQ(rows.size(), 216u * (1 + 272 * 3));
    for (int row = 0; row < frameHeight; ++row) {
        ASSERT_EQ(rows[row * (1 + 272 * 3)], 0) << row;
        for (int column = 0; column < frameWidth; column += 37) {
            const std::uint32_t pixel = frameBuffer[row * frameWidth + column];
            const std::size_t p = static_cast<std::size_t>(row) * (1 + 272 * 3) + 1 + column * 3;
            EXPECT_EQ(rows[p], (pixel >> 16) & 0xFF);
            EXPECT_EQ(rows[p + 1], (pixel >> 8) & 0xFF);
            EXPECT_EQ(rows[p + 2], pixel & 0xFF);
        }
    }
    ASSERT_TRUE(saveScreenshot((folder.path() / "shot.bmp").string()));
    EXPECT_EQ(readBytes("shot.bmp").size(), static_cast<std::size_t>(screenshotFileSize));
}

TEST(ScreenshotPng, TheRunnerWritesPngForAPngName) {
    TempFolder folder;
    const CliRun run = runCli("--machine 3 --seconds 0.2 --screenshot out.png");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::uint8_t> file = readBytes("out.png");
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(file[1], 'P');
    EXPECT_EQ(file[2], 'N');
}
