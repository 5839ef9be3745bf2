// The video renderer: palette, glyphs, text and semigraphics cells, the eight
// graphics modes, borders, band timing of latch changes and the redraw rules of the band
// cache. Each test starts from a zero video memory, latch 0, a built palette and a
// frameBuffer filled with a colour no mode produces.
#include "cpu/bus.h"
#include "machine/slice.h"
#include "recorder/host_recorder.h"
#include "video/frame_buffer.h"
#include "video/renderer.h"
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr std::uint32_t untouched = 0x00123456; // no palette entry has this value
constexpr int videoStart = 0x4000;
constexpr int videoEnd = 0x5800; // the highest mode reads 16 x 384 bytes

enum Colour { black = 0, green, yellow, blue, red, buff, cyan, magenta, orange };

std::uint32_t colour(int index) {
    return renderer.palette[index];
}
std::uint32_t framePixel(int x, int y) {
    return frameBuffer[y * frameWidth + x];
}
// A pixel of the 256 x 192 active area.
std::uint32_t activePixel(int x, int y) {
    return framePixel(8 + x, 12 + y);
}

void setLatch(std::uint8_t value) {
    memory.memoryImage[videoLatchAddress] = value;
}

void renderAllBands() {
    for (int band = 0; band < 16; ++band)
        renderBand(band);
}

class RendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::fill(memory.memoryImage.begin() + videoStart, memory.memoryImage.begin() + videoEnd, 0);
        setLatch(0);
        buildPalette();
        frameBuffer.fill(untouched);
        forgetRenderedBands();
    }
};

// The 8 x 12 colour indices expected of a cell, from a per-pixel rule.
template <typename Rule> std::vector<std::uint32_t> expectedCell(Rule rule) {
    std::vector<std::uint32_t> pixels;
    for (int r = 0; r < 12; ++r)
        for (int p = 0; p < 8; ++p)
            pixels.push_back(colour(rule(p, r)));
    return pixels;
}

// The pixels of frame cell (column, frameBand).
std::vector<std::uint32_t> frameCell(int column, int frameBand) {
    std::vector<std::uint32_t> pixels;
    for (int r = 0; r < 12; ++r)
        for (int p = 0; p < 8; ++p)
            pixels.push_back(framePixel(8 * column + p, 12 * frameBand + r));
    return pixels;
}

// A character cell as the MC6847 draws it: rows 0, 1, 9-11 and pixels 0, 1, 7 background.
std::vector<std::uint32_t> glyphCell(int glyph, int background, int foreground) {
    return expectedCell([&](int p, int r) {
        if (r < 2 || r > 8 || p < 2 || p > 6) return background;
        const std::uint8_t dots = characterGenerator[7 * glyph + r - 2];
        return (dots >> (7 - p)) & 1 ? foreground : background;
    });
}

TEST(RendererTables, IntensityLevels) {
    const std::array<std::uint8_t, 16> expected = {0,   50,  75,  110, 130, 150, 166, 180,
                                                   195, 208, 220, 230, 240, 249, 252, 255};
    EXPECT_EQ(intensityLevels, expected);
}

TEST(RendererTables, PaletteValues) {
    buildPalette();
    const std::uint32_t expected[16] = {0x000000, 0x00DC00, 0xDCDC00, 0x0000DC, 0xDC0000, 0xF9F9E6,
                                        0x00DCDC, 0xDC00DC, 0xFFB400, 0x000000, 0x000000, 0x000000,
                                        0x000000, 0x000000, 0x000000, 0x000000};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(renderer.palette[i], expected[i]) << "index " << i;
}

TEST(RendererTables, Glyphs) {
    struct Case {
        int code;
        std::array<std::uint8_t, 7> rows;
    };
    const Case cases[] = {
        {0x00, {0x1C, 0x22, 0x02, 0x1A, 0x2A, 0x2A, 0x1C}}, // @
        {0x01, {0x08, 0x14, 0x22, 0x22, 0x3E, 0x22, 0x22}}, // A
        {0x0F, {0x3E, 0x22, 0x22, 0x22, 0x22, 0x22, 0x3E}}, // O
        {0x1C, {0x20, 0x20, 0x10, 0x08, 0x04, 0x02, 0x02}}, // backslash
        {0x1F, {0x00, 0x08, 0x10, 0x3E, 0x10, 0x08, 0x00}}, // left arrow
        {0x20, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}, // space
        {0x23, {0x14, 0x14, 0x36, 0x00, 0x36, 0x14, 0x14}}, // #
        {0x30, {0x18, 0x24, 0x24, 0x24, 0x24, 0x24, 0x18}}, // 0
        {0x3F, {0x18, 0x24, 0x04, 0x08, 0x08, 0x00, 0x08}}, // ?
    };
    for (const Case& c : cases)
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(characterGenerator[7 * c.code + k], c.rows[k]) << "code " << c.code << " row " << k;
    for (std::uint8_t dots : characterGenerator)
        EXPECT_EQ(dots & ~0x3E, 0); // only bits 5..1
}

TEST_F(RendererTest, BandsSixteenToTwentyFiveChangeNothing) {
    setLatch(0x3C);
    std::fill(memory.memoryImage.begin() + videoStart, memory.memoryImage.begin() + videoEnd, 0xA5);
    const FrameBuffer before = frameBuffer;
    for (int band = 16; band <= 25; ++band)
        renderBand(band);
    EXPECT_TRUE(frameBuffer == before);
}

// Text cells: glyph pixels, inverse video and the CSS colours.
TEST_F(RendererTest, TextCells) {
    struct Case {
        std::uint8_t byte, latch;
        int glyph, background, foreground;
    };
    const Case cases[] = {
        {0x01, 0x00, 0x01, black, green}, // A, green on black
        {0x41, 0x00, 0x01, green, black}, // inverse A
        {0x01, 0x40, 0x01, red, orange},  // CSS 1: red paper, orange ink
        {0x41, 0x40, 0x01, orange, red},  // CSS 1 inverse
        {0x3F, 0x00, 0x3F, black, green}, // ?
        {0x60, 0x00, 0x20, green, black}, // inverse space: all green
        {0x1C, 0x58, 0x1C, red, orange},  // bits 4, 3 play no part in text
    };
    for (const Case& c : cases) {
        SetUp();
        setLatch(c.latch);
        memory.memoryImage[0x4000 + 32 * 3 + 7] = c.byte; // text row 3, cell 7
        renderBand(3);
        EXPECT_EQ(frameCell(8, 4), glyphCell(c.glyph, c.background, c.foreground))
            << "byte " << int(c.byte) << " latch " << int(c.latch);
        EXPECT_EQ(frameCell(0, 4), expectedCell([](int, int) { return black; })); // text border
        EXPECT_EQ(frameCell(33, 4), expectedCell([](int, int) { return black; }));
        const bool css = c.latch & 0x40;
        EXPECT_EQ(frameCell(7, 4), glyphCell(0, css ? red : black, css ? orange : green)) << "byte $00 is @";
    }
}

TEST_F(RendererTest, TextRowsComeFromTheirBand) {
    memory.memoryImage[0x4000 + 32 * 15 + 31] = 0x02; // B, last cell of the screen
    memory.memoryImage[0x4000 + 32 * 7] = 0x03;       // C, first cell of row 7
    renderAllBands();
    EXPECT_EQ(frameCell(32, 16), glyphCell(0x02, black, green));
    EXPECT_EQ(frameCell(1, 8), glyphCell(0x03, black, green));
}

// Semigraphics 4 (latch bit 2 = 0): four 4 x 6 blocks, colour from bits 6-4, CSS unused.
TEST_F(RendererTest, SemigraphicsFour) {
    struct Case {
        std::uint8_t byte, latch;
        int topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {0x8F, 0x00, green, green, green, green},     {0xFF, 0x00, orange, orange, orange, orange},
        {0xFF, 0x40, orange, orange, orange, orange}, {0x80, 0x00, black, black, black, black},
        {0x98, 0x00, yellow, black, black, black},    {0xA4, 0x00, black, blue, black, black},
        {0xB2, 0x40, black, black, red, black},       {0xE9, 0x00, magenta, black, black, magenta},
    };
    for (const Case& c : cases) {
        SetUp();
        setLatch(c.latch);
        memory.memoryImage[0x4000 + 32 * 5] = c.byte;
        renderBand(5);
        EXPECT_EQ(frameCell(1, 6), expectedCell([&](int p, int r) {
                      if (r < 6) return p < 4 ? c.topLeft : c.topRight;
                      return p < 4 ? c.bottomLeft : c.bottomRight;
                  }))
            << "byte " << int(c.byte) << " latch " << int(c.latch);
    }
}

// Semigraphics 6 (latch bit 2 = 1): six 4 x 4 blocks, bit 6 and CSS choose the colour.
TEST_F(RendererTest, SemigraphicsSix) {
    struct Case {
        std::uint8_t byte, latch;
        int lit;
    };
    const Case cases[] = {
        {0xC0, 0x04, black},   {0xFF, 0x04, red},  {0xFF, 0x44, orange},  {0xBF, 0x04, blue},
        {0xBF, 0x44, magenta}, {0xA1, 0x04, blue}, {0x96, 0x44, magenta},
    };
    for (const Case& c : cases) {
        SetUp();
        setLatch(c.latch);
        memory.memoryImage[0x4000 + 32 * 9 + 20] = c.byte;
        renderBand(9);
        EXPECT_EQ(frameCell(21, 10), expectedCell([&](int p, int r) {
                      const int bit = 5 - 2 * (r / 4) - (p < 4 ? 0 : 1);
                      return (c.byte >> bit) & 1 ? c.lit : black;
                  }))
            << "byte " << int(c.byte) << " latch " << int(c.latch);
    }
}

// External pattern (byte bit 7 = 0, latch bit 2 = 1): pixel 0 paper, pixel p from bit 7 - p.
TEST_F(RendererTest, ExternalPattern) {
    struct Case {
        std::uint8_t byte, latch;
        int paper, ink;
    };
    const Case cases[] = {{0x55, 0x04, black, green}, {0x7F, 0x44, red, orange}, {0x2A, 0x04, black, green}};
    for (const Case& c : cases) {
        SetUp();
        setLatch(c.latch);
        memory.memoryImage[0x4000 + 32 * 2 + 1] = c.byte;
        renderBand(2);
        EXPECT_EQ(frameCell(2, 3), expectedCell([&](int p, int) {
                      return p > 0 && ((c.byte >> (7 - p)) & 1) ? c.ink : c.paper;
                  }))
            << "byte " << int(c.byte);
    }
}

// Border colours of every edge, by latch.
TEST_F(RendererTest, BorderColours) {
    struct Case {
        std::uint8_t latch;
        int border;
    };
    const Case cases[] = {{0x00, black}, {0x40, black}, {0x04, black}, {0x20, green},
                          {0x60, buff},  {0x3C, green}, {0x7C, buff},  {0x2C, green}};
    for (const Case& c : cases) {
        SetUp();
        setLatch(c.latch);
        renderAllBands();
        const std::uint32_t expected = colour(c.border);
        bool allBorder = true;
        for (int y = 0; y < frameHeight; ++y)
            for (int x = 0; x < frameWidth; ++x) {
                const bool inBorder = x < 8 || x >= 264 || y < 12 || y >= 204;
                if (inBorder && framePixel(x, y) != expected) allBorder = false;
                if (!inBorder && framePixel(x, y) == untouched) allBorder = false;
            }
        EXPECT_TRUE(allBorder) << "latch " << int(c.latch);
    }
}

// Top border from band 0's latch, bottom border from band 15's, side borders per band.
TEST_F(RendererTest, LatchChangeBetweenBands) {
    memory.memoryImage[0x4000 + 32 * 1] = 0x01; // A in text row 1
    setLatch(0x20);                             // band 0: graphics CG1, green border
    renderBand(0);
    setLatch(0x00); // text from band 1 on
    for (int band = 1; band < 15; ++band)
        renderBand(band);
    setLatch(0x60); // band 15: graphics, buff border
    renderBand(15);
    EXPECT_EQ(framePixel(100, 0), colour(green));              // top border
    EXPECT_EQ(framePixel(0, 12), colour(green));               // left border of band 0
    EXPECT_EQ(framePixel(0, 24), colour(black));               // left border of band 1
    EXPECT_EQ(framePixel(271, 200), colour(buff));             // right border of band 15
    EXPECT_EQ(framePixel(100, 215), colour(buff));             // bottom border
    EXPECT_EQ(frameCell(1, 2), glyphCell(0x01, black, green)); // band 1 drawn as text
    EXPECT_EQ(activePixel(0, 0), colour(green));               // band 0: CG1 value 0 is green
    EXPECT_EQ(activePixel(0, 180), colour(buff));              // band 15: CSS 1 value 0 is buff
    // Band 0 again in text: the top border follows.
    setLatch(0x00);
    renderBand(0);
    EXPECT_EQ(framePixel(100, 0), colour(black));
    EXPECT_EQ(framePixel(100, 215), colour(buff));
}

// Mode $2C (CG6) band 15 reads $5680-$57FF, whatever RAM the machine has.
TEST_F(RendererTest, ModeCg6LastBandReadsUpTo57FF) {
    setLatch(0x2C);
    memory.memoryImage[0x5680] = 0x1B; // first byte of band 15: values 0, 1, 2, 3
    memory.memoryImage[0x57FF] = 0xE4; // last byte: values 3, 2, 1, 0
    memory.memoryImage[0x567F] = 0xFF; // last byte of band 14
    renderBand(14);
    renderBand(15);
    const int first[8] = {green, green, yellow, yellow, blue, blue, red, red};
    const int last[8] = {red, red, blue, blue, yellow, yellow, green, green};
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(activePixel(p, 180), colour(first[p])) << p;
        EXPECT_EQ(activePixel(248 + p, 191), colour(last[p])) << p;
        EXPECT_EQ(activePixel(248 + p, 179), colour(red)) << p; // $567F ends band 14
    }
    EXPECT_EQ(activePixel(8, 180), colour(green)); // $5681 is 0
}

// 4-colour placement: CG2 ($28), 32 bytes a row, 2 x 3 blocks, 4 rows a band.
TEST_F(RendererTest, FourColourPlacement) {
    for (std::uint8_t latch : {std::uint8_t{0x28}, std::uint8_t{0x68}}) {
        SetUp();
        setLatch(latch);
        const int offset = latch & 0x40 ? 4 : 0;
        memory.memoryImage[0x4000 + 2 * 128 + 1 * 32 + 5] = 0x1B; // band 2, pixel row 1, byte 5
        renderBand(2);
        const int values[4] = {0, 1, 2, 3};
        for (int y = 0; y < 12; ++y)
            for (int x = 32; x < 56; ++x) {
                const bool inByte = y >= 3 && y < 6 && x >= 40 && x < 48;
                const int expected = (inByte ? values[(x - 40) / 2] : 0) + 1 + offset;
                EXPECT_EQ(activePixel(x, 24 + y), colour(expected)) << "x " << x << " y " << y;
            }
    }
}

// 2-colour placement: RG2 ($38), 16 bytes a row, 2 x 2 blocks, 6 rows a band; one byte
// covers two cells, the high nibble the left one.
TEST_F(RendererTest, TwoColourPlacement) {
    setLatch(0x38);
    memory.memoryImage[0x4000 + 4 * 96 + 5 * 16 + 3] = 0xA5; // band 4, pixel row 5, byte 3
    renderBand(4);
    const int leftCell[8] = {green, green, black, black, green, green, black, black};  // $A
    const int rightCell[8] = {black, black, green, green, black, black, green, green}; // $5
    for (int y = 10; y < 12; ++y)
        for (int p = 0; p < 8; ++p) {
            EXPECT_EQ(activePixel(48 + p, 48 + y), colour(leftCell[p])) << p;
            EXPECT_EQ(activePixel(56 + p, 48 + y), colour(rightCell[p])) << p;
        }
    EXPECT_EQ(activePixel(48, 48 + 9), colour(black)); // row 4 is empty
    setLatch(0x78);                                    // CSS 1: buff
    renderBand(4);
    EXPECT_EQ(activePixel(48, 58), colour(buff));
    EXPECT_EQ(activePixel(50, 58), colour(black));
}

// A 16-bytes-a-row 4-colour mode: CG1 ($20), a byte's high nibble fills the left cell.
TEST_F(RendererTest, SixteenBytesModeTwoCellsPerByte) {
    setLatch(0x20);
    memory.memoryImage[0x4000 + 0] = 0x1B; // values 0, 1 | 2, 3
    memory.memoryImage[0x4000 + 15] = 0xC0;
    renderBand(0);
    EXPECT_EQ(frameCell(1, 1),
              expectedCell([](int p, int r) { return r < 3 ? (p < 4 ? green : yellow) : green; }));
    EXPECT_EQ(frameCell(2, 1),
              expectedCell([](int p, int r) { return r < 3 ? (p < 4 ? blue : red) : green; }));
    EXPECT_EQ(frameCell(31, 1), expectedCell([](int p, int r) { return r < 3 && p < 4 ? red : green; }));
    EXPECT_EQ(frameCell(32, 1), expectedCell([](int, int) { return green; }));
}

// Every graphics mode against a plain model of the mode table, over a patterned memory.
TEST_F(RendererTest, GraphicsModesMatchTheModeTable) {
    struct Mode {
        std::uint8_t bits;
        int colours, bytesPerRow, blockWidth, blockHeight;
    };
    const Mode modes[] = {{0x20, 4, 16, 4, 3}, {0x24, 4, 32, 2, 2}, {0x28, 4, 32, 2, 3}, {0x2C, 4, 32, 2, 1},
                          {0x30, 2, 16, 2, 3}, {0x34, 2, 16, 2, 1}, {0x38, 2, 16, 2, 2}, {0x3C, 2, 32, 1, 1}};
    std::uint32_t seed = 12345;
    for (int a = videoStart; a < videoEnd; ++a) {
        seed = seed * 1103515245u + 12345u;
        memory.memoryImage[a] = seed >> 16;
    }
    for (const Mode& mode : modes)
        for (std::uint8_t css : {std::uint8_t{0}, std::uint8_t{0x40}}) {
            frameBuffer.fill(untouched);
            forgetRenderedBands();
            setLatch(mode.bits | css);
            renderAllBands();
            int mismatches = 0;
            for (int y = 0; y < 192; ++y)
                for (int x = 0; x < 256; ++x) {
                    const int row = y / mode.blockHeight, column = x / mode.blockWidth;
                    const int pixelsPerByte = mode.colours == 4 ? 4 : 8;
                    const std::uint8_t byte =
                        memory.memoryImage[0x4000 + row * mode.bytesPerRow + column / pixelsPerByte];
                    int index;
                    if (mode.colours == 4)
                        index = ((byte >> (6 - 2 * (column % 4))) & 3) + (css ? 5 : 1);
                    else
                        index = (byte >> (7 - column % 8)) & 1 ? (css ? buff : green) : black;
                    if (activePixel(x, y) != colour(index)) ++mismatches;
                }
            EXPECT_EQ(mismatches, 0) << "mode " << int(mode.bits) << " css " << int(css);
        }
}

// No mode produces palette indices 9 to 15 (all black anyway): every pixel of every mode is
// one of the colours 0..8.
TEST_F(RendererTest, OnlyColoursZeroToEight) {
    for (int i = 9; i < 16; ++i)
        EXPECT_EQ(colour(i), 0u);
    std::uint32_t seed = 99;
    for (int a = videoStart; a < videoEnd; ++a) {
        seed = seed * 1103515245u + 12345u;
        memory.memoryImage[a] = seed >> 16;
    }
    for (int latch = 0; latch < 0x80; latch += 4) {
        setLatch(latch);
        renderAllBands();
        for (std::uint32_t pixel : frameBuffer) {
            bool known = false;
            for (int i = 0; i <= 8; ++i)
                known |= pixel == colour(i);
            ASSERT_TRUE(known) << "latch " << latch;
        }
    }
}

TEST_F(RendererTest, RenderFullFrameDrawsAndPresents) {
    memory.memoryImage[0x4000 + 32 * 15] = 0x01;
    const int presented = hostRecorder.presentFrameCalls;
    renderFullFrame();
    EXPECT_EQ(hostRecorder.presentFrameCalls, presented + 1);
    EXPECT_EQ(frameCell(1, 16), glyphCell(0x01, black, green));
    for (std::uint32_t pixel : frameBuffer)
        ASSERT_NE(pixel, untouched);
}

TEST_F(RendererTest, WriteCellUsesThePalette) {
    CellBuffer cell;
    for (int i = 0; i < 96; ++i)
        cell[i] = i % 9;
    writeCell(cell, 33, 17);
    writeCell(cell, 34, 0); // outside: ignored
    writeCell(cell, 0, 18); // outside: ignored
    EXPECT_EQ(frameCell(33, 17), expectedCell([](int p, int r) { return (8 * r + p) % 9; }));
    EXPECT_EQ(framePixel(0, 0), untouched);
}

// The band cache: any change of an input draws the band again.
TEST_F(RendererTest, ChangedInputsRedraw) {
    renderAllBands();
    // A source byte.
    memory.memoryImage[0x4000 + 32 * 6 + 4] = 0x01;
    renderBand(6);
    EXPECT_EQ(frameCell(5, 7), glyphCell(0x01, black, green));
    // The latch: CSS only.
    setLatch(0x40);
    renderBand(6);
    EXPECT_EQ(frameCell(5, 7), glyphCell(0x01, red, orange));
    // The latch: text to semigraphics 6, then graphics.
    memory.memoryImage[0x4000 + 32 * 6 + 4] = 0xFF;
    setLatch(0x04);
    renderBand(6);
    EXPECT_EQ(frameCell(5, 7), expectedCell([](int, int) { return red; }));
    setLatch(0x3C);
    renderBand(6);
    EXPECT_EQ(activePixel(0, 72), colour(black)); // RG6 band 6 reads $4900 onwards: zero
    memory.memoryImage[0x4000 + 6 * 384] = 0x80;
    renderBand(6);
    EXPECT_EQ(activePixel(0, 72), colour(green));
    EXPECT_EQ(activePixel(1, 72), colour(black));
    // A palette changed behind the renderer's back (a snapshot restore).
    renderer.palette[green] = 0x00010203;
    renderBand(6);
    EXPECT_EQ(activePixel(0, 72), 0x00010203u);
    buildPalette();
    renderBand(6);
    EXPECT_EQ(activePixel(0, 72), colour(green));
    // A cleared frameBuffer with forgetRenderedBands.
    frameBuffer.fill(untouched);
    forgetRenderedBands();
    renderBand(6);
    EXPECT_EQ(activePixel(0, 72), colour(green));
    // A cell written over a band.
    CellBuffer cell;
    cell.fill(blue);
    writeCell(cell, 1, 7);
    renderBand(6);
    EXPECT_EQ(activePixel(0, 72), colour(green));
}

// Redrawing from the cache or from scratch gives the same frame.
TEST_F(RendererTest, CachedFrameEqualsFreshFrame) {
    std::uint32_t seed = 7;
    for (int a = videoStart; a < videoEnd; ++a) {
        seed = seed * 1103515245u + 12345u;
        memory.memoryImage[a] = seed >> 16;
    }
    for (int latch = 0; latch < 0x80; latch += 4) {
        setLatch(latch);
        renderAllBands();
        memory.memoryImage[0x4000 + (latch * 37) % 6144] ^= 0x5A;
        renderAllBands();
        const FrameBuffer cached = frameBuffer;
        frameBuffer.fill(untouched);
        forgetRenderedBands();
        renderAllBands();
        ASSERT_TRUE(frameBuffer == cached) << "latch " << latch;
    }
}

} // namespace
