// The debugger window: a modeless window, at most one, that shows and changes the 6803's
// registers, disassembles from PC, dumps memory live, runs the processor by breakpoint mode
// on its own 100-millisecond timer, and patches memory. The machine stays paused meanwhile.
#pragma once
class MainWindow;

// Opens the window over `owner` when none is open; a second request does nothing.
void openDebuggerWindow(MainWindow* owner);
// True while the window is open.
bool debuggerWindowOpen();
