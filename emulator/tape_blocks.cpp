// Finding the blocks and files of a tape image.
#include "emulator/tape_blocks.h"
#include <algorithm>
#include <cstdio>

// Cuts a raw tape image into blocks, then groups those blocks into files. findTapeFiles makes one
// pass over the list from findTapeBlocks, where a name block opens an entry and later blocks add
// to the newest one. Damaged or cut-off blocks are kept and flagged rather than dropped.
std::vector<TapeBlock> findTapeBlocks(const std::uint8_t* bytes, std::size_t length) {
    std::vector<TapeBlock> blocks;
    std::size_t n = 0;
    while (n + 1 < length) {
        if (bytes[n] != 0x55 || bytes[n + 1] != 0x3C) {
            // Moving one byte at a time finds the mark after a leader of any length: in $55 $55
            // $3C the second $55 starts it.
            ++n;
            continue;
        }
        TapeBlock block;
        block.position = n;
        std::size_t at = n + 2;
        if (at + 2 > length) { // the mark alone, or the type without a length
            block.type = at < length ? bytes[at] : -1;
            blocks.push_back(block);
            break;
        }
        block.type = bytes[at];
        const std::size_t dataLength = bytes[at + 1];
        // Type $01, length 2 and data $10 $20 add up to $33.
        unsigned sum = bytes[at] + bytes[at + 1];
        at += 2;
        // A length byte of 255 with 100 bytes left takes those 100, and the block stays
        // incomplete.
        const std::size_t available = std::min(dataLength, length - at);
        block.data.assign(bytes + at, bytes + at + available);
        for (std::uint8_t byte : block.data)
            sum += byte;
        at += available;
        if (available == dataLength && at < length) {
            block.complete = true;
            block.checksumOk = bytes[at] == (sum & 0xFF);
            ++at;
        }
        blocks.push_back(std::move(block));
        // Resuming after the block keeps a $55 $3C inside its data from starting another.
        n = at;
    }
    return blocks;
}

std::vector<TapeFileEntry> findTapeFiles(const std::uint8_t* bytes, std::size_t length) {
    std::vector<TapeFileEntry> files;
    for (const TapeBlock& block : findTapeBlocks(bytes, length)) {
        if (block.type == 0x00) {
            TapeFileEntry file;
            file.position = block.position;
            const std::vector<std::uint8_t>& d = block.data;
            for (std::size_t n = 0; n < 8 && n < d.size(); ++n)
                file.name += static_cast<char>(d[n] >= 0x20 && d[n] < 0x7F ? d[n] : '.');
            while (!file.name.empty() && file.name.back() == ' ')
                file.name.pop_back();
            // Each field needs its bytes present; a short name block leaves the defaults.
            if (d.size() >= 9) file.fileType = d[8];
            if (d.size() >= 10) file.ascii = d[9] != 0;
            if (d.size() >= 11) file.gaps = d[10] != 0;
            if (d.size() >= 13) file.execAddress = static_cast<std::uint16_t>(d[11] << 8 | d[12]);
            if (d.size() >= 15) file.loadAddress = static_cast<std::uint16_t>(d[13] << 8 | d[14]);
            if (!block.checksumOk) file.badBlocks.push_back(block.position);
            files.push_back(std::move(file));
            continue;
        }
        // After an end block, strays are skipped until the next name block.
        if (files.empty() || files.back().ended) continue; // belongs to no file
        TapeFileEntry& file = files.back();
        if (!block.checksumOk) file.badBlocks.push_back(block.position);
        // An end block closes the file even with a bad checksum; any other type counts as data.
        if (block.type == 0xFF)
            file.ended = true;
        else
            file.dataBytes += block.data.size();
    }
    return files;
}

std::string tapeFileTypeName(int fileType) {
    switch (fileType) {
    case 0: return "BASIC";
    case 1: return "DATA";
    case 2: return "CODE";
    default: break;
    }
    // Tested before the mask below, which would turn -1 into $FF.
    if (fileType < 0) return "?";
    char text[16];
    std::snprintf(text, sizeof text, "TYPE $%02X", fileType & 0xFF);
    return text;
}
