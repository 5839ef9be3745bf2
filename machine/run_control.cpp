// The pause flag of the emulated processor.
#include "machine/run_control.h"
#include "machine/host.h"

RunControl runControl;

void setPaused(bool on) {
    if (runControl.debuggerOpen) return;
    runControl.paused = on;
    pauseChanged(runControl.paused);
}
