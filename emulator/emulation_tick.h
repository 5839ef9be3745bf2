// One tick of the emulation timer, as the main window and the command-line runner run it:
// the keys typed by character that are due (emulator/character_typing.h), the keyboard
// simulation's feeding step while a text waits, else (or while the feeder
// waits for the program to read the keyboard again) one sound buffer, or in the stepping mode
// (emulator/stepping.h) that buffer's cycles run by instructions without sound; then a finished
// recording is written back to its tape file, and a whole-disk copy shows its next step when due.
#pragma once

void emulationTick();
// Fast-forward's tick: the same steps, the machine's buffer run without waiting for the
// audio device and its samples dropped (the sound is muted); nothing while paused. So any
// number of these run the machine exactly as as many paced ticks would.
void fastForwardTick();
// The sound tick at the current settings: one buffer of samples when one is free.
void timerTick();
// Whole processor cycles per sample at the current speed setting (890 kHz gives 40; the
// samples run 40.36 on average).
int cyclesPerSample();
