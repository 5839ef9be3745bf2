// The first two PC joysticks over SDL2, polled from the emulation timer and turned into
// onJoystickMove / onJoystickButton calls. No joystick is no error; joysticks may come and
// go while the program runs.
#pragma once

void captureJoysticks();
void pollJoysticks();
void releaseJoysticks();
