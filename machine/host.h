// What the emulated machine needs from its host: a frame to show, the pause state, an
// undefined opcode, a sound buffer, and what the devices ask (devices/device_host.h: the
// status refresh, a warning to show later). The desktop program, the command-line runner
// and the tests' recording double each define these functions; the machine calls them and
// knows nothing of windows.
#pragma once
#include "devices/device_host.h"
#include <cstdint>

// Shows the frame buffer; called after every 26th band and by the full-frame render.
void presentFrame();
// Tells the host that the pause state changed (the desktop checks its menu item).
void pauseChanged(bool paused);
// Tells the host that the machine stopped on an undefined opcode `code` at `address`.
void reportIllegalOpcode(std::uint8_t code, std::uint16_t address);
// Hands one filled sound buffer to the audio device; the device calls soundBufferPlayed()
// (devices/sound.h) when it has been played.
void queueSoundBuffer(const std::uint8_t* samples, int count);
