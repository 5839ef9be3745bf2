// Full-screen state and zoomed picture size.
#include "emulator/display_output.h"
#include "video/frame_buffer.h"

DisplayState displayState;

PictureSize zoomedPictureSize(int zoomWidthPercent, int zoomHeightPercent) {
    return {(frameWidth * zoomWidthPercent + 50) / 100, (frameHeight * zoomHeightPercent + 50) / 100};
}
