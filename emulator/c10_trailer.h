// The trailer that a .c10 tape may end with, describing leader and silence timing for
// players of real tapes. It is no part of the ROM's byte stream: the deck gets the bytes
// before it, and the trailer goes back unchanged after them when the tape is written back.
//
// Layout, at the end of the file (all numbers 32-bit little-endian):
//   "[CUE"                   at offset S, the length of the tape bytes before it
//   blocks                   each: a kind byte, a length L, then L bytes
//   S                        the offset of "[CUE"
//   "CUE]"                   the file's last 4 bytes
// The trailer counts only when all of it agrees: the file ends with "CUE]", S points at
// "[CUE", and the blocks fill the room between them exactly. Otherwise the whole file is
// tape bytes; one that ends with "CUE]" is then reported as a damaged trailer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class C10Trailer { none, found, damaged };

struct C10Split {
    C10Trailer trailer = C10Trailer::none;
    std::size_t tapeLength = 0; // the tape bytes: S when found, else the whole length
};
C10Split splitC10Trailer(const std::uint8_t* bytes, std::size_t length);

// The trailer of the mounted tape, kept for its write-back: the file it came from and its
// bytes. Empty when the tape has none.
struct TapeTrailer {
    std::string path;
    std::vector<std::uint8_t> bytes;
};
extern TapeTrailer tapeTrailer;

// Whether `path` names a .c10 file (by its extension, in any case).
bool isC10Path(const std::string& path);
// After a tape file is read: for a .c10 with a trailer, keeps the trailer in tapeTrailer and
// shortens `length` to the tape bytes; a damaged one is reported (a notice) and left in the
// tape bytes. Any other file clears tapeTrailer.
void takeC10Trailer(const std::string& path, std::vector<std::uint8_t>& image, std::int32_t& length);
// Writes the tape bytes to `path`, followed by the trailer kept for that path, if any.
bool writeTapeBytes(const std::string& path, const std::uint8_t* data, std::size_t size);
