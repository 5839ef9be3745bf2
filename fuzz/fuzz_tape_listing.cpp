// The tape's block listing, by both of its readers: the blocks and files found in a tape's
// bytes (the runner's listing and the WAV export's pauses) and the tape unit dialog's lines
// for the mounted tape. Every block must start at a $55 $3C inside the tape, hold the bytes
// that follow its header, be complete and sound exactly when the tape says so, and leave the
// next one to start after it; every file must start at a name block and count what its
// blocks hold; every dialog line must be one name block's line, in the dialog's format.
#include "devices/tape_deck.h"
#include "emulator/tape_blocks.h"
#include "emulator/tape_files.h"
#include "emulator/tape_listing.h"
#include "fuzz/fuzz_check.h"
#include "recorder/host_recorder.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

void checkBlocks(const std::uint8_t* bytes, std::size_t size, FuzzReport& report) {
    const std::vector<TapeBlock> blocks = findTapeBlocks(bytes, size);
    std::map<std::size_t, const TapeBlock*> byPosition;
    std::size_t free = 0; // where the next block may start
    for (const TapeBlock& block : blocks) {
        const std::size_t at = block.position;
        byPosition[at] = &block;
        report.expect(at >= free && at + 1 < size && bytes[at] == 0x55 && bytes[at + 1] == 0x3C,
                      "a block does not start at a $55 $3C of its own inside the tape");
        if (!(at + 1 < size)) return;
        // The mark at the very end: the type when present, no data.
        if (at + 3 >= size) {
            report.expect(block.type == (at + 2 < size ? bytes[at + 2] : -1) && block.data.empty() &&
                              !block.complete && &block == &blocks.back(),
                          "a block cut short in its header is wrong or not the last");
            return;
        }
        const std::size_t length = bytes[at + 3];
        const std::size_t held = std::min(length, size - at - 4);
        report.expect(block.type == bytes[at + 2] && block.data.size() == held &&
                          std::equal(block.data.begin(), block.data.end(), bytes + at + 4),
                      "a block's type or data differ from the tape's");
        const bool complete = at + 4 + length < size;
        report.expect(block.complete == complete, "a block is complete or not as the tape is not");
        unsigned sum = bytes[at + 2] + bytes[at + 3];
        for (std::size_t n = 0; n < held; ++n)
            sum += bytes[at + 4 + n];
        report.expect(block.checksumOk == (complete && bytes[at + 4 + length] == (sum & 0xFF)),
                      "a block's checksum is judged wrongly");
        free = at + 4 + held + (complete ? 1 : 0);
    }
    // No $55 $3C left out between the blocks.
    std::size_t next = 0;
    for (std::size_t n = 0; n + 1 < size; ++n) {
        if (n < next || bytes[n] != 0x55 || bytes[n + 1] != 0x3C) continue;
        const auto found = byPosition.find(n);
        report.expect(found != byPosition.end(), "a block mark after the last block was skipped");
        if (found == byPosition.end()) return;
        const TapeBlock& block = *found->second;
        next = n + 4 + block.data.size() + (block.complete ? 1 : 0);
    }

    const std::vector<TapeFileEntry> files = findTapeFiles(bytes, size);
    std::size_t nameBlocks = 0;
    for (const TapeBlock& block : blocks)
        nameBlocks += block.type == 0 ? 1 : 0;
    report.expect(files.size() == nameBlocks, "not one file for each name block");
    for (const TapeFileEntry& file : files) {
        const auto found = byPosition.find(file.position);
        report.expect(found != byPosition.end() && found->second->type == 0,
                      "a file starts at no name block");
        if (found == byPosition.end()) continue;
        const TapeBlock& name = *found->second;
        report.expect(file.name.size() <= 8 && std::all_of(file.name.begin(), file.name.end(),
                                                           [](char c) { return c >= 0x20 && c < 0x7F; }),
                      "a file's name is longer than 8 or holds a character that is not printable");
        report.expect(file.fileType == (name.data.size() >= 9 ? name.data[8] : -1), "a file's type is wrong");
        // Its blocks: those after the name block up to the next name block or its end block.
        std::size_t dataBytes = 0;
        std::vector<std::size_t> bad;
        if (!name.checksumOk) bad.push_back(name.position);
        bool ended = false;
        for (auto it = std::next(found); it != byPosition.end() && it->second->type != 0 && !ended; ++it) {
            if (!it->second->checksumOk) bad.push_back(it->first);
            if (it->second->type == 0xFF)
                ended = true;
            else
                dataBytes += it->second->data.size();
        }
        report.expect(file.dataBytes == dataBytes && file.badBlocks == bad && file.ended == ended,
                      "a file's data, bad blocks or end differ from its blocks'");
        const std::string type = tapeFileTypeName(file.fileType);
        report.expect(!type.empty() && type.size() <= 8, "a file type's name is empty or too long");
    }
}

// The dialog's lines against the name blocks of the mounted tape.
void checkDialogLines(const std::uint8_t* bytes, std::size_t size, FuzzReport& report) {
    const std::vector<std::string> lines = tapeFileLines();
    std::size_t line = 0;
    for (std::size_t i = 0; i + 32 < size; ++i) {
        if (bytes[i] != 0x55 || bytes[i + 1] != 0x3C || bytes[i + 2] != 0x00) continue;
        if (line >= lines.size()) {
            report.expect(false, "a name block has no line");
            return;
        }
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "%04d : ", static_cast<int>(i / 500));
        std::string expected = prefix;
        for (std::size_t k = 0; k < 8 && bytes[i + 4 + k] != 0; ++k)
            expected += static_cast<char>(bytes[i + 4 + k]);
        char rest[32];
        std::snprintf(rest, sizeof rest, "\t%02x %02x %02x %02x%02x %02x%02x", bytes[i + 12], bytes[i + 13],
                      bytes[i + 14], bytes[i + 15], bytes[i + 16], bytes[i + 17], bytes[i + 18]);
        expected += rest;
        report.expect(lines[line] == expected, "a line differs from its name block's: " + lines[line]);
        ++line;
    }
    report.expect(line == lines.size(), "a line names no name block inside the tape");
}

void checkTapeListing(const std::uint8_t* data, std::size_t size, FuzzReport& report) {
    checkBlocks(data, size, report);
    FuzzWorkFolder work;
    work.writeFile("tape.k7", data, size);
    startFuzzMachine(3);
    hostRecorder.nextChosenPath = work.programFolder() + "tape.k7";
    mountTape(TapeMount::chooseFile);
    report.expect(tapeDeck.tapeLoaded, "the tape was not mounted");
    if (tapeDeck.tapeLoaded) checkDialogLines(data, size, report);
    work.expectConfined(report, heldPaths());
}

const bool registered = registerFuzzCheck("tape_listing", checkTapeListing);

} // namespace
