// What the devices ask of the machine they sit in: a warning to show later, the status bar
// refreshed, the processor paused while a long disk command runs. Declared here so that the
// devices need nothing above them; each front end defines the first two (with the rest of
// machine/host.h), the board's run control the third (machine/run_control.cpp).
#pragma once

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

// Queues a warning to be shown outside the emulation; never blocks.
void postWarning(MachineWarning warning);
// Refreshes the status bar texts; called after every frame and after a hard reset.
void updateStatusBar();
// Pauses or resumes the processor, unless the debugger window is open.
void setPaused(bool on);
