// BASIC programs on tape: the bytes that the ROM's CSAVE writes for a program, and the BASIC
// programs found on a tape, for listing them.
//
// CSAVE "NAME" writes (checked on the real MC-10 ROM):
//   128 x $55   the leader
//   name block  $55 $3C $00 $0F, the name (8 bytes, space padded), file type $00, ASCII
//               flag $00, gap flag $00, $0000, the program's length (big-endian), the
//               checksum, $55
//   128 x $55   the second leader
//   data blocks $55 $3C $01, a length of 255 (the last one the rest), the program's bytes,
//               the checksum, $55; one after the other
//   end block   $55 $3C $FF $00 $FF $55
// The program's bytes are those of basic_listing.h, up to and with the closing zero bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The tape bytes of `program` saved as `name` (upper-cased by the caller; cut to 8).
std::vector<std::uint8_t> basicTapeBytes(const std::string& name, const std::vector<std::uint8_t>& program);

struct TapeBasicProgram {
    std::size_t position = 0; // of its name block
    std::string name;         // trailing spaces removed
    bool ascii = false;       // saved as text (the ASCII flag): the bytes are the listing itself
    std::vector<std::uint8_t> bytes;
    bool whole = false; // an end block closes it and no block of it is bad
};
// Each file of type BASIC on the tape, with the bytes of its data blocks.
std::vector<TapeBasicProgram> basicProgramsOnTape(const std::uint8_t* bytes, std::size_t length);
