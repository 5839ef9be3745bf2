// The screenshot file: its header, its size and the bottom-up order of its rows; how it
// replaces an older file.
#include "emulator/screenshot.h"
#include "tests/file_write_limit.h"
#include "tests/temp_folder.h"
#include "video/frame_buffer.h"
#include "video/renderer.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
std::uint32_t little(const std::vector<std::uint8_t>& f, int at, int bytes) {
    std::uint32_t value = 0;
    for (int n = bytes - 1; n >= 0; --n)
        value = value << 8 | f[at + n];
    return value;
}
} // namespace

TEST(Screenshot, HeaderAndBottomUpRows) {
    TempFolder folder;
    frameBuffer.fill(0);
    forgetRenderedBands(); // the renderer must not trust pixels it did not draw
    frameBuffer[(frameHeight - 1) * frameWidth] = 0x0000DC00; // bottom-left, green
    frameBuffer[frameWidth - 1] = 0x00F9F9E6;                 // top-right, buff
    ASSERT_TRUE(saveScreenshot("shot.bmp"));
    const std::vector<std::uint8_t> f = readBytes("shot.bmp");
    ASSERT_EQ(f.size(), 235062u);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    const struct {
        int at, bytes;
        std::uint32_t value;
    } fields[] = {{2, 4, 235062}, {6, 4, 0},  {10, 4, 54}, {14, 4, 40}, {18, 4, 272},
                  {22, 4, 216},   {26, 2, 1}, {28, 2, 32}, {30, 4, 0},  {34, 4, 0},
                  {38, 4, 0},     {42, 4, 0}, {46, 4, 0},  {50, 4, 0}};
    for (const auto& field : fields)
        EXPECT_EQ(little(f, field.at, field.bytes), field.value) << field.at;
    const std::vector<std::uint8_t> green(f.begin() + 54, f.begin() + 58);
    EXPECT_EQ(green, (std::vector<std::uint8_t>{0x00, 0xDC, 0x00, 0x00}));
    const std::vector<std::uint8_t> buff(f.end() - 4, f.end());
    EXPECT_EQ(buff, (std::vector<std::uint8_t>{0xE6, 0xF9, 0xF9, 0x00}));
}

TEST(Screenshot, UnwritablePathIsReported) {
    TempFolder folder;
    EXPECT_FALSE(saveScreenshot("no-such-folder/shot.bmp"));
}

// A screenshot over an older file replaces it whole or not at all, through a link to it,
// keeping its permissions.
TEST(Screenshot, ReplacesAnOlderFileSafely) {
    TempFolder folder;
    writeBytes("old.bmp", {1, 2, 3});
    chmod("old.bmp", 0600);
    {
        const FileWriteLimit diskFull(1000);
        EXPECT_FALSE(saveScreenshot("old.bmp"));
    }
    EXPECT_EQ(readBytes("old.bmp"), (std::vector<std::uint8_t>{1, 2, 3}));
    std::filesystem::create_symlink("old.bmp", "link.bmp");
    ASSERT_TRUE(saveScreenshot("link.bmp"));
    EXPECT_TRUE(std::filesystem::is_symlink("link.bmp"));
    EXPECT_EQ(std::filesystem::file_size("old.bmp"), 235062u);
    struct stat info {};
    ASSERT_EQ(stat("old.bmp", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}
