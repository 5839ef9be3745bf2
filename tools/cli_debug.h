// The runner's debugging options: listings of memory after the run (--disassemble), a stop
// at an address with the registers and the code there (--break), and a trace of every
// instruction with the registers before it (--trace, --trace-limit).
#pragma once

namespace CLI {
class App;
}

// Declares the debugging options in `app`; each is taken as it is read (a misused one throws
// its message, tools/cli_options.h).
void addDebugOptions(CLI::App& app);
// Before the run: opens the trace file. False, with the reason on standard error, when the
// options cannot be carried out.
bool startDebugRun();
// One emulation tick. While a --break address waits or the trace is written, the tick runs
// its cycles one instruction at a time and stops at the address; otherwise it is the
// normal tick, at full speed.
void debugTick();
// True once PC has reached the --break address.
bool breakReached();
// After the run: the registers and the code at the break, the listings, the trace closed.
// Returns `status`, or 1 when the --break address was not reached or the trace failed.
int finishDebugRun(int status);
