// The trailer that a .c10 tape may end with, as the MC-10 community's tape tools write it:
// the bit frequencies, the data ranges and the silences between them, for players of real
// tapes. It is no part of the ROM's byte stream: the deck gets the bytes before it, and the
// trailer goes back after them when the tape is written back, its offset S following the
// tape's length (the rest unchanged, so its data ranges keep describing the files they did).
//
// Layout, at the end of the file (numbers big-endian):
//   "[CUE"        at offset S, the length of the tape bytes before it
//   entries       each: a kind byte, a length byte L, then L bytes; the kinds known:
//                   $F0, L 4: two 16-bit frequencies in Hz, of a zero bit and of a one bit
//                   $0D, L 8: a data range, 32-bit start and end offsets into the tape bytes
//                   $00, L 2: a silence of N milliseconds (16-bit) between two data ranges
//                 any other kind is skipped by its length and kept
//   S             32 bits
//   "CUE]"        the file's last 4 bytes
// The trailer counts only when all of it agrees: the file ends with "CUE]", S points at
// "[CUE", and the entries fill the room between them exactly. Otherwise the whole file is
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

// One entry of a trailer: its kind byte and its L bytes.
struct C10Entry {
    std::uint8_t kind = 0;
    std::vector<std::uint8_t> data;
};
constexpr std::uint8_t c10Frequencies = 0xF0, c10DataRange = 0x0D, c10Silence = 0x00;
// The entries of a whole trailer ("[CUE" to "CUE]", as splitC10Trailer found it), in order.
std::vector<C10Entry> c10Entries(const std::uint8_t* trailer, std::size_t length);
// An entry as a line of text: "FREQUENCIES 1200 HZ 2400 HZ", "DATA 128 TO 1043",
// "SILENCE 1000 MS", or "KIND $nn, N BYTES" for another kind or length.
std::string c10EntryText(const C10Entry& entry);
// Sets a whole trailer's S to `tapeLength`.
void setC10TrailerOffset(std::vector<std::uint8_t>& trailer, std::uint32_t tapeLength);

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
// Writes the tape bytes to `path`, followed by the trailer kept for that path, if any, with
// its S set to `size`.
bool writeTapeBytes(const std::string& path, const std::uint8_t* data, std::size_t size);
