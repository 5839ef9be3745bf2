// A machine-code program of ours that lives on the output compare interrupt, as games do,
// for the tests of complete states (snapshots, rewind, recordings), on the free firmware of
// a 16K machine (type 2).
//
// The handler moves the compare on by $0400 cycles, counts its calls at $80-$81 and stores
// the counter it finds at $4100 + 2 x (calls & 63); the main loop waits (WAI in the exact
// mode, a plain instruction otherwise) and mixes the counter into $90. Any cycle lost or
// gained on the way shows in memory.
#pragma once
#include <cstdint>

// Writes the program at $5000, its handler at $5100 and the firmware's interrupt jump table
// at $4200 (an RTI for all but the compare), and points PC at the program.
void loadCompareProgram();
// Runs `buffers` sound buffers of 512 samples at 890 kHz, as the desktop's tick does.
void runBuffers(int buffers);
// The handler's calls so far ($80-$81).
std::uint16_t compareCalls();
