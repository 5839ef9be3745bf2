// The display's state that the rest of the program reads: whether full screen is on, and
// the picture size that the zoom percentages give.
#pragma once

struct DisplayState {
    int fullScreen; // 1 while the picture fills the screen (no menu, no status bar)
};
extern DisplayState displayState;

struct PictureSize {
    int width, height;
};
// The zoomed picture: 272 and 216 pixels scaled by the percentages, rounded to the nearest
// pixel (halves up).
PictureSize zoomedPictureSize(int zoomWidthPercent, int zoomHeightPercent);
