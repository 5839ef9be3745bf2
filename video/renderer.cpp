// The MC6847 renderer. Each band of 12 screen rows is drawn straight into the frameBuffer
// as 0x00RRGGBB pixels, one palette colour per pixel, from the video latch and the video
// memory read straight from memory.memoryImage ($4000 up; never through readByte).
//
//   Band b (0..15) is frame band b + 1: left border cell (column 0), 32 active cells
//   (columns 1..32), right border cell (column 33); band 0 also writes the top border
//   (frame band 0) and band 15 the bottom one (frame band 17), all in the band's border colour.
//
// A band whose inputs are those it last drew is not drawn again: per band we keep the latch
// bits that the band uses and a copy of every source byte it read, and all bands are dropped
// when the palette differs from the one they were drawn with. This is exact as long as only
// the renderer writes the frameBuffer (writeCell drops the band it overwrites; anyone else
// calls forgetRenderedBands).
#include "video/renderer.h"
#include "cpu/bus.h"
#include "video/frame_buffer.h"
#include <algorithm>
#include <cstring>

VideoRenderer renderer;

const std::array<std::uint8_t, 16> intensityLevels = {0,   50,  75,  110, 130, 150, 166, 180,
                                                      195, 208, 220, 230, 240, 249, 252, 255};

// The MC6847's internal character set, codes $00..$3F; dots in bits 5 (left) to 1.
const std::array<std::uint8_t, 64 * 7> characterGenerator = {
    0x1C, 0x22, 0x02, 0x1A, 0x2A, 0x2A, 0x1C, // $00 @
    0x08, 0x14, 0x22, 0x22, 0x3E, 0x22, 0x22, // $01 A
    0x3C, 0x12, 0x12, 0x1C, 0x12, 0x12, 0x3C, // $02 B
    0x1C, 0x22, 0x20, 0x20, 0x20, 0x22, 0x1C, // $03 C
    0x3C, 0x12, 0x12, 0x12, 0x12, 0x12, 0x3C, // $04 D
    0x3E, 0x20, 0x20, 0x3C, 0x20, 0x20, 0x3E, // $05 E
    0x3E, 0x20, 0x20, 0x3C, 0x20, 0x20, 0x20, // $06 F
    0x1E, 0x20, 0x20, 0x26, 0x22, 0x22, 0x1E, // $07 G
    0x22, 0x22, 0x22, 0x3E, 0x22, 0x22, 0x22, // $08 H
    0x1C, 0x08, 0x08, 0x08, 0x08, 0x08, 0x1C, // $09 I
    0x02, 0x02, 0x02, 0x02, 0x22, 0x22, 0x1C, // $0A J
    0x22, 0x24, 0x28, 0x30, 0x28, 0x24, 0x22, // $0B K
    0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x3E, // $0C L
    0x22, 0x36, 0x2A, 0x2A, 0x22, 0x22, 0x22, // $0D M
    0x22, 0x32, 0x2A, 0x26, 0x22, 0x22, 0x22, // $0E N
    0x3E, 0x22, 0x22, 0x22, 0x22, 0x22, 0x3E, // $0F O
    0x3C, 0x22, 0x22, 0x3C, 0x20, 0x20, 0x20, // $10 P
    0x1C, 0x22, 0x22, 0x22, 0x2A, 0x24, 0x1A, // $11 Q
    0x3C, 0x22, 0x22, 0x3C, 0x28, 0x24, 0x22, // $12 R
    0x1C, 0x22, 0x10, 0x08, 0x04, 0x22, 0x1C, // $13 S
    0x3E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, // $14 T
    0x22, 0x22, 0x22, 0x22, 0x22, 0x22, 0x1C, // $15 U
    0x22, 0x22, 0x22, 0x14, 0x14, 0x08, 0x08, // $16 V
    0x22, 0x22, 0x22, 0x2A, 0x2A, 0x36, 0x22, // $17 W
    0x22, 0x22, 0x14, 0x08, 0x14, 0x22, 0x22, // $18 X
    0x22, 0x22, 0x14, 0x08, 0x08, 0x08, 0x08, // $19 Y
    0x3E, 0x02, 0x04, 0x08, 0x10, 0x20, 0x3E, // $1A Z
    0x38, 0x20, 0x20, 0x20, 0x20, 0x20, 0x38, // $1B [
    0x20, 0x20, 0x10, 0x08, 0x04, 0x02, 0x02, // $1C backslash
    0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E, // $1D ]
    0x08, 0x1C, 0x2A, 0x08, 0x08, 0x08, 0x08, // $1E up arrow
    0x00, 0x08, 0x10, 0x3E, 0x10, 0x08, 0x00, // $1F left arrow
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // $20 space
    0x08, 0x08, 0x08, 0x08, 0x08, 0x00, 0x08, // $21 !
    0x14, 0x14, 0x14, 0x00, 0x00, 0x00, 0x00, // $22 double quote
    0x14, 0x14, 0x36, 0x00, 0x36, 0x14, 0x14, // $23 #
    0x08, 0x1E, 0x20, 0x1C, 0x02, 0x3C, 0x08, // $24 $
    0x32, 0x32, 0x04, 0x08, 0x10, 0x26, 0x26, // $25 %
    0x10, 0x28, 0x28, 0x10, 0x2A, 0x24, 0x1A, // $26 &
    0x18, 0x18, 0x18, 0x00, 0x00, 0x00, 0x00, // $27 apostrophe
    0x08, 0x10, 0x20, 0x20, 0x20, 0x10, 0x08, // $28 (
    0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08, // $29 )
    0x00, 0x08, 0x1C, 0x3E, 0x1C, 0x08, 0x00, // $2A *
    0x00, 0x08, 0x08, 0x3E, 0x08, 0x08, 0x00, // $2B +
    0x00, 0x00, 0x00, 0x30, 0x30, 0x10, 0x20, // $2C comma
    0x00, 0x00, 0x00, 0x3E, 0x00, 0x00, 0x00, // $2D -
    0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0x30, // $2E .
    0x02, 0x02, 0x04, 0x08, 0x10, 0x20, 0x20, // $2F /
    0x18, 0x24, 0x24, 0x24, 0x24, 0x24, 0x18, // $30 0
    0x08, 0x18, 0x08, 0x08, 0x08, 0x08, 0x1C, // $31 1
    0x1C, 0x22, 0x02, 0x1C, 0x20, 0x20, 0x3E, // $32 2
    0x1C, 0x22, 0x02, 0x0C, 0x02, 0x22, 0x1C, // $33 3
    0x04, 0x0C, 0x14, 0x3E, 0x04, 0x04, 0x04, // $34 4
    0x3E, 0x20, 0x3C, 0x02, 0x02, 0x22, 0x1C, // $35 5
    0x1C, 0x20, 0x20, 0x3C, 0x22, 0x22, 0x1C, // $36 6
    0x3E, 0x02, 0x04, 0x08, 0x10, 0x20, 0x20, // $37 7
    0x1C, 0x22, 0x22, 0x1C, 0x22, 0x22, 0x1C, // $38 8
    0x1C, 0x22, 0x22, 0x1E, 0x02, 0x02, 0x1C, // $39 9
    0x00, 0x18, 0x18, 0x00, 0x18, 0x18, 0x00, // $3A :
    0x18, 0x18, 0x00, 0x18, 0x18, 0x08, 0x10, // $3B ;
    0x04, 0x08, 0x10, 0x20, 0x10, 0x08, 0x04, // $3C less-than
    0x00, 0x00, 0x3E, 0x00, 0x3E, 0x00, 0x00, // $3D =
    0x10, 0x08, 0x04, 0x02, 0x04, 0x08, 0x10, // $3E greater-than
    0x18, 0x24, 0x04, 0x08, 0x08, 0x00, 0x08, // $3F ?
};

namespace {

constexpr int videoBase = 0x4000;
constexpr int cellWidth = 8;
constexpr int cellHeight = 12;
constexpr int activeBands = 16;
constexpr int textBytesPerBand = 32;
constexpr int maxBytesPerBand = 384;
constexpr int activeLeft = cellWidth;           // first active pixel of a row
constexpr int rightBorderLeft = 33 * cellWidth; // first pixel of the right border cell
constexpr int bandPixels = frameWidth * cellHeight;

// Colour indices.
constexpr int black = 0, green = 1, red = 4, buff = 5, orange = 8;

// Red, green and blue indices into intensityLevels of each palette entry.
constexpr std::uint8_t paletteComponents[16][3] = {
    {0, 0, 0},  {0, 10, 0}, {10, 10, 0}, {0, 0, 10}, {10, 0, 0}, {13, 13, 11}, {0, 10, 10}, {10, 0, 10},
    {15, 7, 0}, {0, 0, 0},  {0, 0, 0},   {0, 0, 0},  {0, 0, 0},  {0, 0, 0},    {0, 0, 0},   {0, 0, 0}};

// The eight graphics modes, by (latch & $1C) >> 2. A pixel row of the mode is 256 screen
// pixels wide and 12 / rowsPerBand screen rows high.
struct GraphicsMode {
    int bytesPerRow; // 16 or 32
    int rowsPerBand; // 4, 6 or 12
    bool fourColour; // 2 bits a pixel (else 1)
};
constexpr GraphicsMode graphicsModes[8] = {
    {16, 4, true},   // $20 CG1  64 x 64,  block 4 x 3
    {32, 6, true},   // $24 CG3 128 x 96,  block 2 x 2
    {32, 4, true},   // $28 CG2 128 x 64,  block 2 x 3
    {32, 12, true},  // $2C CG6 128 x 192, block 2 x 1
    {16, 4, false},  // $30 RG1 128 x 64,  block 2 x 3
    {16, 12, false}, // $34 RG3 128 x 192, block 2 x 1
    {16, 6, false},  // $38 RG2 128 x 96,  block 2 x 2
    {32, 12, false}, // $3C RG6 256 x 192, block 1 x 1
};

static_assert(std::tuple_size_v<decltype(BandRecord::source)> == maxBytesPerBand);
static_assert(std::tuple_size_v<decltype(VideoRenderer::bandRecords)> == activeBands);

// For every byte, eight pixel masks: all ones at pixel p when bit 7 - p is set.
using DotMasks = std::array<std::array<std::uint32_t, 8>, 256>;
constexpr DotMasks dotMasks = [] {
    DotMasks masks{};
    for (int dots = 0; dots < 256; ++dots)
        for (int p = 0; p < 8; ++p)
            masks[dots][p] = (dots & (0x80 >> p)) ? 0xFFFFFFFFu : 0;
    return masks;
}();

// A nibble with every bit doubled (bit 3 to bits 7-6, ..., bit 0 to bits 1-0).
constexpr std::array<std::uint8_t, 16> doubledBits = [] {
    std::array<std::uint8_t, 16> doubled{};
    for (int n = 0; n < 16; ++n)
        for (int b = 0; b < 4; ++b)
            if (n & (1 << b)) doubled[n] |= 3 << (2 * b);
    return doubled;
}();

// Eight pixels of a row: pixel p takes `on` when bit 7 - p of `dots` is set, else `off`.
inline void putDots(std::uint32_t* pixel, unsigned dots, std::uint32_t off, std::uint32_t on) {
    const std::uint32_t* mask = dotMasks[dots].data();
    const std::uint32_t change = off ^ on;
    for (int p = 0; p < 8; ++p)
        pixel[p] = off ^ (mask[p] & change);
}

// One pixel row of a 4-colour mode, from the pixels of each nibble (two 2-bit pixels,
// each blockWidth screen pixels wide).
template <int blockWidth>
inline void putFourColourRow(std::uint32_t* pixel, const std::uint8_t* bytes, int count,
                             const std::uint32_t (*nibblePixels)[8]) {
    constexpr int nibbleWidth = 2 * blockWidth;
    for (int i = 0; i < count; ++i, pixel += 2 * nibbleWidth) {
        std::memcpy(pixel, nibblePixels[bytes[i] >> 4], nibbleWidth * sizeof(std::uint32_t));
        std::memcpy(pixel + nibbleWidth, nibblePixels[bytes[i] & 15], nibbleWidth * sizeof(std::uint32_t));
    }
}

// The 32 text cells of a band; `row` is the first frame pixel of the band's first row.
void drawText(std::uint32_t* row, const std::uint8_t* source, std::uint8_t latch) {
    const Palette& palette = renderer.palette;
    const bool css = latch & 0x40;
    const bool latchBit2 = latch & 0x04;
    const std::uint32_t paper = palette[css ? red : black];
    const std::uint32_t ink = palette[css ? orange : green];
    for (int n = 0; n < 32; ++n) {
        const std::uint8_t byte = source[n];
        std::uint8_t dots[cellHeight]; // bit 7 - p: pixel p shows `on`
        std::uint32_t off, on;
        if (byte & 0x80) {
            off = palette[black];
            if (!latchBit2) { // semigraphics 4: 2 x 2 blocks of 4 x 6
                on = palette[((byte >> 4) & 7) + 1];
                const std::uint8_t top = ((byte & 0x08) ? 0xF0 : 0) | ((byte & 0x04) ? 0x0F : 0);
                const std::uint8_t bottom = ((byte & 0x02) ? 0xF0 : 0) | ((byte & 0x01) ? 0x0F : 0);
                for (int r = 0; r < 6; ++r)
                    dots[r] = top;
                for (int r = 6; r < 12; ++r)
                    dots[r] = bottom;
            } else { // semigraphics 6: 2 x 3 blocks of 4 x 4
                on = palette[((byte >> 6) & 1) + (css ? 7 : 3)];
                for (int r = 0; r < cellHeight; ++r) {
                    const int shift = 4 - 2 * (r / 4); // bits 5-4, 3-2, 1-0
                    dots[r] = (((byte >> shift) & 2) ? 0xF0 : 0) | (((byte >> shift) & 1) ? 0x0F : 0);
                }
            }
        } else if (latchBit2) { // external pattern: pixel 0 paper, pixel p from bit 7 - p
            off = paper;
            on = ink;
            for (int r = 0; r < cellHeight; ++r)
                dots[r] = byte & 0x7F;
        } else { // character, inverse video when bit 6 is set
            const bool inverse = byte & 0x40;
            off = inverse ? ink : paper;
            on = inverse ? paper : ink;
            const std::uint8_t* glyph = &characterGenerator[7 * (byte & 0x3F)];
            dots[0] = dots[1] = dots[9] = dots[10] = dots[11] = 0;
            for (int k = 0; k < 7; ++k)
                dots[2 + k] = glyph[k] & 0x3E; // glyph bit 5 - j: pixel 2 + j
        }
        std::uint32_t* pixel = row + activeLeft + cellWidth * n;
        for (int r = 0; r < cellHeight; ++r, pixel += frameWidth)
            putDots(pixel, dots[r], off, on);
    }
}

// A graphics band: each pixel row of the mode is drawn into its first screen row, which is
// then copied into the other rows of its block height.
void drawGraphics(std::uint32_t* row, const std::uint8_t* source, std::uint8_t latch) {
    const Palette& palette = renderer.palette;
    const bool css = latch & 0x40;
    const GraphicsMode& mode = graphicsModes[(latch >> 2) & 7];
    const int blockHeight = cellHeight / mode.rowsPerBand;
    for (int r = 0; r < mode.rowsPerBand; ++r) {
        const std::uint8_t* bytes = source + r * mode.bytesPerRow;
        std::uint32_t* first = row + r * blockHeight * frameWidth + activeLeft;
        std::uint32_t* pixel = first;
        if (mode.fourColour) {
            const int blockWidth = mode.bytesPerRow == 32 ? 2 : 4;
            std::uint32_t nibblePixels[16][8]; // value v: colour v + 1, or v + 5 with CSS
            for (int n = 0; n < 16; ++n)
                for (int x = 0; x < 2 * blockWidth; ++x)
                    nibblePixels[n][x] = palette[((x < blockWidth ? n >> 2 : n) & 3) + (css ? 5 : 1)];
            if (blockWidth == 2)
                putFourColourRow<2>(pixel, bytes, 32, nibblePixels);
            else // 16 bytes: 64 pixels of 4 screen pixels
                putFourColourRow<4>(pixel, bytes, 16, nibblePixels);
        } else {
            const std::uint32_t off = palette[black];
            const std::uint32_t on = palette[css ? buff : green];
            if (mode.bytesPerRow == 32) {
                for (int i = 0; i < 32; ++i, pixel += 8)
                    putDots(pixel, bytes[i], off, on);
            } else { // 16 bytes: 128 pixels of 2 screen pixels, a nibble a cell (high one left)
                for (int i = 0; i < 16; ++i, pixel += 16) {
                    putDots(pixel, doubledBits[bytes[i] >> 4], off, on);
                    putDots(pixel + 8, doubledBits[bytes[i] & 15], off, on);
                }
            }
        }
        for (int y = 1; y < blockHeight; ++y)
            std::memcpy(first + y * frameWidth, first, 256 * sizeof(std::uint32_t));
    }
}

} // namespace

void forgetRenderedBands() {
    for (BandRecord& record : renderer.bandRecords)
        record.drawn = false;
    renderer.changedFrameBands = allFrameBands; // the frameBuffer was written behind our back
}

std::uint32_t takeChangedFrameBands() {
    const std::uint32_t changed = renderer.changedFrameBands;
    renderer.changedFrameBands = 0;
    return changed;
}

void buildPalette() {
    for (int i = 0; i < 16; ++i) {
        const std::uint8_t* c = paletteComponents[i];
        renderer.palette[i] = (std::uint32_t{intensityLevels[c[0]]} << 16) |
                              (std::uint32_t{intensityLevels[c[1]]} << 8) | intensityLevels[c[2]];
    }
    forgetRenderedBands();
}

void renderBand(int band) {
    if (band < 0 || band >= activeBands) return;
    const std::uint8_t latch = videoLatch();
    const bool graphics = latch & 0x20;

    // The band's inputs: the latch bits it uses and the bytes it reads.
    int sourceAddress, sourceCount;
    std::uint8_t modeBits;
    if (graphics) {
        const GraphicsMode& mode = graphicsModes[(latch >> 2) & 7];
        sourceCount = mode.rowsPerBand * mode.bytesPerRow;
        sourceAddress = videoBase + band * sourceCount; // at most $4000 + 6144, inside memoryImage
        modeBits = latch & 0x7C;
    } else {
        sourceCount = textBytesPerBand;
        sourceAddress = videoBase + band * textBytesPerBand;
        modeBits = latch & 0x64;
    }
    const std::uint8_t* source = &memory.memoryImage[sourceAddress];

    if (renderer.palette != renderer.drawnPalette) { // a new palette (hard reset, snapshot) redraws all
        forgetRenderedBands();
        renderer.drawnPalette = renderer.palette;
    }
    BandRecord& record = renderer.bandRecords[band];
    if (record.drawn && record.modeBits == modeBits &&
        std::memcmp(record.source.data(), source, sourceCount) == 0)
        return; // the frameBuffer already holds exactly this band
    record.drawn = true;
    record.modeBits = modeBits;
    std::memcpy(record.source.data(), source, sourceCount);

    // Border: green or buff in graphics (by CSS), black in every text mode.
    const std::uint32_t border = renderer.palette[graphics ? ((latch & 0x40) ? buff : green) : black];
    renderer.changedFrameBands |=
        (1u << (band + 1)) | (band == 0 ? 1u : 0u) | (band == activeBands - 1 ? 1u << (frameBands - 1) : 0u);
    if (band == 0) std::fill_n(frameBuffer.data(), bandPixels, border);
    std::uint32_t* row = frameBuffer.data() + (band + 1) * bandPixels;
    if (graphics)
        drawGraphics(row, source, latch);
    else
        drawText(row, source, latch);
    for (int r = 0; r < cellHeight; ++r) {
        std::fill_n(row + r * frameWidth, cellWidth, border);
        std::fill_n(row + r * frameWidth + rightBorderLeft, cellWidth, border);
    }
    if (band == activeBands - 1) std::fill_n(frameBuffer.data() + 17 * bandPixels, bandPixels, border);
}

void writeCell(const CellBuffer& cell, int column, int frameBand) {
    if (column < 0 || column > 33 || frameBand < 0 || frameBand > 17) return;
    std::uint32_t* pixel = frameBuffer.data() + frameBand * bandPixels + column * cellWidth;
    for (int r = 0; r < cellHeight; ++r, pixel += frameWidth)
        for (int p = 0; p < cellWidth; ++p)
            pixel[p] = renderer.palette[cell[8 * r + p] & 15];
    // The band that drew this place must draw it again.
    renderer.bandRecords[std::clamp(frameBand - 1, 0, activeBands - 1)].drawn = false;
    renderer.changedFrameBands |= 1u << frameBand;
}
