// What the emulated machine needs from its host: a frame to show, the per-frame status
// refresh, a warning to show later, the pause state, an undefined opcode, a sound buffer.
// The desktop program, the command-line runner and the tests' recording double each define
// these functions; the machine calls them and knows nothing of windows or devices.
#pragma once
#include <cstdint>

// Warnings that the machine and its media post; the emulator layer gives each its text.
enum class MachineWarning {
    tapeOpenError,      // a tape file that cannot be opened (or a tape that is full)
    endOfTape,          // a read past the end of the tape
    tapeNotSelected,    // the tape moved while the cassette unit is absent
    tapeWriteProtected, // a byte written to a write-protected tape
    tapeWriteError,     // a tape image that could not be written back
    diskOpenError,      // a disk file that cannot be opened
    diskWriteError,     // a disk image that could not be written back
    diskTooLarge,       // a disk file longer than an image, mounted write-protected
    printerNotRegular,  // the printer file is no regular file: nothing printed is kept
};

// Shows the frame buffer; called after every 26th band and by the full-frame render.
void presentFrame();
// Refreshes the status bar texts; called after every frame and after a hard reset.
void updateStatusBar();
// Queues a warning to be shown outside the emulation; never blocks.
void postWarning(MachineWarning warning);
// Tells the host that the pause state changed (the desktop checks its menu item).
void pauseChanged(int paused);
// Tells the host that the machine stopped on an undefined opcode `code` at `address`.
void reportIllegalOpcode(std::uint8_t code, std::uint16_t address);
// Hands one filled sound buffer to the audio device; the device calls soundBufferPlayed()
// (devices/sound.h) when it has been played.
void queueSoundBuffer(const std::uint8_t* samples, int count);
