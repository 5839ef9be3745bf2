// What the tape unit dialog shows of the deck, as texts: the counter, the name of the
// mounted tape, and the files recorded on it (by name, kind, start and length, and the raw
// name block line by line).
//
// A program is found by its name block, as the machines' ROM writes it:
//   i      $55       the last leader (sync) byte
//   i + 1  $3C       block start mark
//   i + 2  $00       block type: the file name block
//   i + 3            data length
//   i + 4  .. i + 11 the name, 8 bytes
//   i + 12 .. i + 18 file type, data-type flag, gap flag, two 16-bit addresses (high first)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The counter in bytes, "%06d" of tapePosition; empty while the cassette unit is absent.
std::string tapeCounterText();
// The mounted tape's file name, or the placeholder of an empty deck in the current language.
std::string tapeNameText();
// One line per name block found from offset 0 while the offset is below tapeLength - 32:
// "%04d : %s\t%02x %02x %02x %02x%02x %02x%02x" with the offset / 500, the name up to its
// first zero byte, and the seven bytes after it. Bytes are as stored (Latin-1 for a window).
std::vector<std::string> tapeFileLines();

// One file of the mounted tape as the dialog lists it, in the current language.
struct TapeListingEntry {
    std::int32_t windPosition; // the start of the leader before its name block: a click winds there
    std::string name;          // the name, trailing spaces removed (bytes as stored)
    std::string kind;          // "BASIC", "data", "machine code", or "type $nn"
    std::string start;         // "$hhhh", the load address of machine code; empty for the others
    std::string length;        // the bytes of its data blocks, in decimal
};
// The files found by their name blocks (findTapeFiles) in the mounted tape, in order.
std::vector<TapeListingEntry> tapeListing();
// The row of `entries` the tape at `position` is in: the last that starts at or before it,
// or -1 before the first.
int tapeListingRowAt(const std::vector<TapeListingEntry>& entries, std::int32_t position);
// The column headings of the listing, in the current language.
std::vector<std::string> tapeListingHeadings();
