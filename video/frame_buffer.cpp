// The one frame image; zero (black) until the renderer first draws it.
#include "video/frame_buffer.h"

FrameBuffer frameBuffer;
