// Running a file in one action (quodlin FILE, File > Run..., a file dropped on the window,
// File > Recent files, the runner's --run): by its extension,
//   .k7 .c10 .cas .wav the tape is mounted (a recording as the bytes it decodes to,
//                      write-protected), the machine restarted, and "CLOAD" + "RUN" typed
//                      when the tape's first file is BASIC, "CLOADM" + "EXEC" when it is
//                      machine code
//   .txt .bas .asc     a listing: the machine restarted, "NEW", the listing and "RUN" typed
//   .mrx               the snapshot restored;   .fd   the disk put in drive 0
// A 4K machine (MC10 or Alice) is switched to the MC10+16K first when the program does not fit
// in its RAM: a BASIC program longer than $4346-$4FFF, machine code that loads or runs past
// $4FFF. A file refused (not a regular file, too large, no program, a listing line the ROM
// would not take) changes nothing.
#pragma once
#include <string>

enum class RunFileKind { tape, listing, snapshot, disk, unknown };

// By the extension, whatever its case.
RunFileKind runFileKind(const std::string& path);

struct RunOutcome {
    bool ran = false;
    int problemRow = 0;       // when not ran: the text-table row of the reason (textRow::run...)
    std::string problemValue; // what fills its "%s": the path, or the path and the line's problem
    bool switchedTo16K = false;
};
// Runs `path` once the machine has started. A snapshot or disk that cannot be used, and a
// tape that cannot be mounted, are reported as their menu commands report them; the outcome
// then says not ran with problemRow 0.
RunOutcome runFile(const std::string& path);
// The reason of a refusal, in `language`, or empty.
std::string runProblemText(const RunOutcome& outcome, int language);
