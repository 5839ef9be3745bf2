// The pause flag of the emulated processor.
#include "machine/run_control.h"
#include "machine/host.h"

RunControl runControl;

void setPaused(int on) {
    if (runControl.debuggerOpen) return;
    runControl.paused = on ? 1 : 0;
    pauseChanged(runControl.paused);
}
