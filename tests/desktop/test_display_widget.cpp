// The picture widget's presents: only the frame bands the renderer wrote reach its copy, one
// repaint covers the rows they span, and a present with nothing changed asks for none.
#include "app/display_widget.h"
#include "video/frame_buffer.h"
#include "video/renderer.h"
#include <QApplication>
#include <gtest/gtest.h>

namespace {
std::uint32_t shownPixel(const DisplayWidget& widget, int x, int y) {
    return widget.shownFrame().pixel(x, y) & 0xFFFFFF;
}
} // namespace

TEST(DisplayWidget, APresentCopiesTheChangedBandsOnly) {
    frameBuffer.fill(0x000000);
    buildPalette(); // (which counts every band as written)
    DisplayWidget widget(nullptr);
    widget.resize(544, 432);
    takeChangedFrameBands();
    EXPECT_EQ(shownPixel(widget, 100, 5 * 12 + 3), 0u); // copied whole at its creation

    // The renderer writes a green cell into frame band 5; band 9 is written behind its back.
    CellBuffer cell;
    cell.fill(1);
    writeCell(cell, 12, 5);
    const std::uint32_t green = renderer.palette[1];
    frameBuffer[(9 * 12 + 3) * frameWidth + 100] = 0x123456;
    widget.present();
    EXPECT_EQ(shownPixel(widget, 12 * 8 + 2, 5 * 12 + 3), green);
    EXPECT_EQ(shownPixel(widget, 100, 9 * 12 + 3), 0u);
    EXPECT_EQ(widget.repaintRequests(), 1);
    EXPECT_EQ(widget.presentCount(), 1);

    widget.present(); // nothing written since: no copy, no repaint
    EXPECT_EQ(widget.repaintRequests(), 1);
    EXPECT_EQ(widget.presentCount(), 2);

    forgetRenderedBands(); // the whole frame buffer counts as written
    widget.present();
    EXPECT_EQ(shownPixel(widget, 100, 9 * 12 + 3), 0x123456u);
    EXPECT_EQ(widget.repaintRequests(), 2);
}

TEST(DisplayWidget, TheRepaintedRowsCoverTheScaledBands) {
    DisplayWidget widget(nullptr);
    const struct {
        QSize size;
        int firstRow, endRow;
        QRect rows;
    } cases[] = {
        {{544, 432}, 60, 72, {0, 120, 544, 24}}, // 200 %: twice the rows
        {{272, 216}, 0, 216, {0, 0, 272, 216}},  // the whole frame at 100 %
        {{408, 324}, 12, 24, {0, 18, 408, 18}},  // 150 %
        {{300, 100}, 12, 24, {0, 5, 300, 7}},    // a row shared with a neighbour is taken
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.width());
        widget.resize(c.size);
        EXPECT_EQ(widget.rowsRect(c.firstRow, c.endRow), c.rows);
    }
}
