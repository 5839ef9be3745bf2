// Whether the emulated processor runs: the pause flag and the single way to change it.
#pragma once

struct RunControl {
    int paused;       // 1 while the processor is paused
    int debuggerOpen; // 1 while the debugger window holds the machine; pause requests are ignored
};
extern RunControl runControl;

// Pauses (1) or resumes (0) the processor, unless the debugger window is open.
void setPaused(int on);
