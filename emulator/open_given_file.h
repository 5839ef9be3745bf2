// A file named on the desktop program's command line, opened by its extension as the File
// menu would: .k7, .c10 and .cas are mounted as the tape (a new name makes a new, writable
// tape), .mrx is restored as a snapshot, and .fd is mounted in drive 0.
#pragma once
#include <string>

enum class GivenFileKind { tape, snapshot, disk, unknown };

// By the extension, whatever its case.
GivenFileKind givenFileKind(const std::string& path);
// Opens `path` once the machine has started; false, with the reason in `problem` (for the
// command line), when it was not opened. A tape that cannot be read is reported by its
// warning and a refused snapshot by the File menu's notice, as when chosen there.
bool openGivenFile(const std::string& path, std::string& problem);
