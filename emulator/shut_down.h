// What the program does with the machine's files when it ends, for the desktop program:
// the changed disks written back (on every machine type), the changed tape written back, or
// saved under another name when its file cannot take it.
#pragma once

// Writes the changed images of drive 0, then drive 1, back to their files; one that is not
// written is saved under another name or dropped, as the user chooses; false when the user
// cancelled (the program is to go on).
bool writeBackDisksAtExit();

// Writes the changed tape back. When that fails, the user may save it under another name
// (the file dialog, again after each failed write) or quit without it; a write-back the user
// declined (a path restored from a snapshot) is not asked about again.
void writeBackTapeAtExit();
