// Whether the emulated processor runs: the pause flag and the single way to change it,
// setPaused (declared with what the devices ask, devices/device_host.h).
#pragma once
#include "devices/device_host.h"

struct RunControl {
    bool paused;       // the processor is paused
    bool debuggerOpen; // the debugger window holds the machine; pause requests are ignored
};
extern RunControl runControl;
