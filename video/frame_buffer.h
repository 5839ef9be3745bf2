// The emulated screen image: 272 x 216 pixels of 0x00RRGGBB, rows top to bottom, the
// 256 x 192 active area at (8, 12) inside the border. The renderer writes it; the display
// and the screenshots read it.
#pragma once
#include <array>
#include <cstdint>

constexpr int frameWidth = 272;
constexpr int frameHeight = 216;
using FrameBuffer = std::array<std::uint32_t, frameWidth * frameHeight>;
extern FrameBuffer frameBuffer;
