// The runner's tape tools, which run without the machine: the files of a tape
// (--list-tape), a tape as audio (--tape-to-wav, with --wav-rate and --wav-bits), the
// bytes of a recording (--wav-to-tape), the BASIC programs of a tape as text (--list-basic,
// with --ascii and --cr-line-ends) and a listing as a tape (--text-to-tape).
#pragma once
#include <optional>
#include <string>

// When the arguments ask for a tape tool, runs it and returns the exit status (0 done,
// 1 a file could not be read or written, no tape signal, or a bad block; 2 misused, or for
// --list-basic and --text-to-tape a file refused: not a regular file, too large, no BASIC
// program on the tape, a listing line that the ROM would not take);
// otherwise nothing, and the runner goes on.
std::optional<int> runTapeTool(int argc, char** argv);
// The tape tools' lines of --help.
std::string tapeToolHelp();
