// The blocks and files of a tape image, read from its bytes as the machines' ROMs write
// them: a leader of $55 bytes, then $55 $3C, the block type ($00 name, $01 data, $FF end
// of file), the data length, the data, a checksum (type + length + data, modulo 256) and
// a closing $55. A file is a name block, then its data blocks and an end block.
//
// The name block's 15 bytes, as the MC-10 ROM writes and reads them: 8 name characters
// (space padded), the file type (0 BASIC, 1 data, 2 machine code), the ASCII flag, the gap
// flag, then two big-endian addresses: the exec address (bytes 11-12) and the load address
// (bytes 13-14). CLOADM starts at the load address and runs from the exec address; for a
// BASIC program the ROM leaves the exec address 0 and puts the program's length in 13-14.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TapeBlock {
    std::size_t position = 0; // index of the $55 before the $3C
    int type = 0;             // $00 name, $01 data, $FF end, or any other byte found there
    std::vector<std::uint8_t> data;
    bool complete = false;   // the image holds the whole block, checksum included
    bool checksumOk = false; // complete and its checksum right
};

// Every block in `bytes`, in order: each $55 $3C starts one, and the search for the next
// goes on after the checksum of the last (or after the mark, when the block is cut short).
std::vector<TapeBlock> findTapeBlocks(const std::uint8_t* bytes, std::size_t length);

struct TapeFileEntry {
    std::size_t position = 0; // of its name block
    std::string name;         // the 8 name characters, trailing spaces removed
    int fileType = -1;        // 0 BASIC, 1 data, 2 machine code; -1 when the name block is short
    bool ascii = false, gaps = false;
    std::uint16_t execAddress = 0, loadAddress = 0;
    std::size_t dataBytes = 0;          // bytes of its data blocks
    std::vector<std::size_t> badBlocks; // positions of its blocks with a bad checksum or cut short
    bool ended = false;                 // an end block closes it
};

// The files of `bytes`: one for each name block, with the data and end blocks that follow
// it up to the next name block. Blocks before the first name block belong to no file.
std::vector<TapeFileEntry> findTapeFiles(const std::uint8_t* bytes, std::size_t length);
// "BASIC", "DATA", "CODE", or "TYPE $nn" for another byte.
std::string tapeFileTypeName(int fileType);
