// The two emulated joysticks driven by PC joysticks: movements and button changes become
// bits of the keyboard matrix rows 8 (stick 0) and 10 (stick 1), active low:
// bit 0 up, 1 down, 2 left, 3 right, 4 fire. Coordinates run 0..65535, centre 32767;
// 27767 or less is up/left, more than 37767 down/right.
#pragma once

struct Joysticks {
    int pcJoystick1Stick; // the emulated stick (0, 1) that PC joystick 1 drives; a setting
};
extern Joysticks joysticks;

// The matrix row that PC joystick n (1 or 2) drives: joystick 1 follows
// pcJoystick1Stick, joystick 2 always drives stick 1.
int stickRow(int n);
void onJoystickMove(int n, int x, int y);
void onJoystickButton(int n, bool pressed);
