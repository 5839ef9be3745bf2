// Screenshots: the frameBuffer as a 235,062-byte BMP file, 272 x 216, 32 bits a pixel, or,
// for a name ending in .png (any case), as a PNG file: 8-bit RGB, no interlace, each row
// filtered with "none", the image data a zlib stream of stored (uncompressed) blocks.
//
//   0  "BM"   2 file size 235062   6 reserved 0   10 pixel offset 54
//   14 header size 40   18 width 272   22 height 216 (rows bottom-up)   26 planes 1
//   28 bits 32   30 compression 0   34..53 zero   54 pixels: B, G, R, 0 each
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int screenshotFileSize = 54 + 272 * 216 * 4;

// Writes the frame, as PNG for a .png name and BMP otherwise; false when the file cannot be
// created or written completely.
bool saveScreenshot(const std::string& path);
// The frame as the bytes of a PNG file.
std::vector<std::uint8_t> screenshotPng();

// F12: saves quodlinNN.bmp in the program folder (the first free number) and says so,
// unless full screen is on; a failure met in full screen is told when it ends.
void quickScreenshot();
// File > Save screenshot: saves the frame to a file the user chooses.
void saveScreenshotAs();
