// What the tape unit dialog shows of the deck, as texts: the counter, the name of the
// mounted tape, and one line per program recorded on it.
//
// A program is found by its name block, as the machines' ROM writes it:
//   i      $55       the last leader (sync) byte
//   i + 1  $3C       block start mark
//   i + 2  $00       block type: the file name block
//   i + 3            data length
//   i + 4  .. i + 11 the name, 8 bytes
//   i + 12 .. i + 18 file type, data-type flag, gap flag, two 16-bit addresses (high first)
#pragma once
#include <string>
#include <vector>

// The counter, "%04d" of tapePosition / 512; empty while the cassette unit is absent.
std::string tapeCounterText();
// The mounted tape's file name, or the placeholder of an empty deck in the current language.
std::string tapeNameText();
// One line per name block found from offset 0 while the offset is below tapeLength - 32:
// "%04d : %s\t%02x %02x %02x %02x%02x %02x%02x" with the offset / 500, the name up to its
// first zero byte, and the seven bytes after it. Bytes are as stored (Latin-1 for a window).
std::vector<std::string> tapeFileLines();
