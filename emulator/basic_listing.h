// BASIC programs both ways: a listing (text, as typed) tokenised into the bytes that the
// MC-10's ROM keeps in memory once the lines have been typed, and those bytes listed back
// as its LIST shows them.
//
// A program in memory, from basicProgramStart (the ROM's start pointer at $93-$94; its end
// pointer, at $95-$96, points past the closing two zero bytes):
//   each line   next-line address (2 bytes, big-endian), line number (2 bytes, big-endian),
//               the tokenised text, a zero byte
//   the end     two zero bytes, where the next line's address would be
//
// How the ROM takes a typed line (checked on the real ROM): control characters are dropped
// and at most 127 characters are taken; spaces are skipped in and after the line number
// (0 to 63999); a line number alone deletes the line. In the text, a keyword is replaced
// by its token wherever it stands, spaces between its letters skipped ("GO TO" is GOTO) but
// none around it; "?" becomes PRINT; lower case is never a keyword. Text between quotes,
// after REM to the line's end and after DATA up to a ':' outside quotes is kept as typed;
// elsewhere a byte above 127 becomes '!'.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint16_t basicProgramStart = 0x4346;
constexpr std::size_t maxTypedLineLength = 127;
constexpr unsigned maxBasicLineNumber = 63999;

// The tokenised form of a line's text (what follows its line number).
std::vector<std::uint8_t> tokeniseBasicText(const std::uint8_t* text, std::size_t length);

// A line of a listing that the ROM would not take: its line in the file (from 1) and why.
struct ListingProblem {
    std::size_t fileLine = 0;
    std::string reason;
};
struct TokenisedListing {
    std::vector<std::uint8_t> program; // the lines in order, then the two zero bytes
    std::vector<ListingProblem> problems;
};
// A listing's lines (ended by LF, CRLF or CR) typed one after the other into an empty
// program: later lines of the same number replace earlier ones, the lines are kept in
// number order and linked as from `start`. Blank lines are left out.
TokenisedListing tokeniseListing(const std::vector<std::uint8_t>& text,
                                 std::uint16_t start = basicProgramStart);

struct ListingStyle {
    bool plainAscii = false;      // bytes above 127 as graphicsStandIn
    bool machineLineEnds = false; // each line ended by CR (13), as the machine ends it, not LF
};
constexpr char graphicsStandIn = '#';
// The program's lines as LIST shows them: the line number, a space, the text with each
// token outside quotes, REM and DATA as its keyword; a control byte (below 32, which no
// typed line holds) as graphicsStandIn. The lines are followed up to the two
// zero bytes (their link addresses are not needed), or to the last whole line.
std::string listBasicProgram(const std::uint8_t* program, std::size_t length, ListingStyle style = {});

// The program in the machine's memory, from the ROM's start pointer to its end pointer
// (empty when the start is not basicProgramStart, as under the free firmware, or the end
// lies below it).
std::vector<std::uint8_t> basicProgramInMemory();
