// The pause flag of the emulated processor.
#include "core/run_control.h"
#include "core/host.h"

RunControl runControl;

void setPaused(int on) {
    if (runControl.debuggerOpen) return;
    runControl.paused = on ? 1 : 0;
    pauseChanged(runControl.paused);
}
