// The MC6847 renderer: text with the internal 64-glyph set, semigraphics 4 and 6, the
// external pattern and the eight graphics modes, drawn band by band into the frameBuffer.
//
//   videoLatch bits: 6 CSS, 5 A/G, 4-2 graphics mode (with 5: latch & $3C), in text bit 2
//   selects semigraphics 6 / external pattern; video memory starts at $4000.
#pragma once
#include <array>
#include <cstdint>

using Palette = std::array<std::uint32_t, 16>;
using CellBuffer = std::array<std::uint8_t, 96>; // 8 x 12 colour indices, row by row

// What a band was last drawn from, so that an unchanged band is not drawn again.
struct BandRecord {
    bool drawn;                           // false: draw at the next call
    std::uint8_t modeBits;                // latch & $64 in text, & $7C in graphics
    std::array<std::uint8_t, 384> source; // the bytes read (their count follows from modeBits)
};

struct VideoRenderer {
    Palette palette;
    std::array<BandRecord, 16> bandRecords; // bands 0..15 of the active area
    Palette drawnPalette;                   // the palette the recorded bands were drawn with
    // Bit n: frame band n (0..17, 12 frameBuffer rows each) was written since the display
    // last took the set, so that a present copies and repaints only those rows.
    std::uint32_t changedFrameBands;
};
constexpr int frameBands = 18;
constexpr std::uint32_t allFrameBands = (1u << frameBands) - 1;
extern VideoRenderer renderer;

extern const std::array<std::uint8_t, 16> intensityLevels;
extern const std::array<std::uint8_t, 64 * 7> characterGenerator; // glyph g at bytes 7g..7g+6

// Fills the palette from the intensity table.
void buildPalette();
// Draws band 0..15 of the active area with its border cells; 16..25 draw nothing.
void renderBand(int band);
// Copies one 8 x 12 cell to column 0..33, frame band 0..17 of the frameBuffer; other
// places are ignored.
void writeCell(const CellBuffer& cell, int column, int frameBand);
// renderBand skips a band whose inputs (latch bits, source bytes, palette) are those it last
// drew there. Whoever writes the frameBuffer other than through the renderer (a test that
// clears it) calls this so that the next renderBand of every band draws again.
void forgetRenderedBands();
// The frame bands written since the last call (bits as changedFrameBands), and clears them.
std::uint32_t takeChangedFrameBands();
