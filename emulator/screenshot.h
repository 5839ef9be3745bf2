// Screenshots: the frameBuffer as a 235,062-byte BMP file, 272 x 216, 32 bits a pixel.
//
//   0  "BM"   2 file size 235062   6 reserved 0   10 pixel offset 54
//   14 header size 40   18 width 272   22 height 216 (rows bottom-up)   26 planes 1
//   28 bits 32   30 compression 0   34..53 zero   54 pixels: B, G, R, 0 each
#pragma once
#include <string>

constexpr int screenshotFileSize = 54 + 272 * 216 * 4;

// Writes the frame; false when the file cannot be created or written completely.
bool saveScreenshot(const std::string& path);

// F12: saves quodlinNN.bmp in the program folder (the first free number) and says so,
// unless full screen is on; a failure met in full screen is told when it ends.
void quickScreenshot();
// Menu command 9010: saves the frame to a file the user chooses.
void saveScreenshotAs();
