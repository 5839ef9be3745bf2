// BASIC programs on tape.
#include "emulator/basic_tape.h"
#include "emulator/tape_blocks.h"
#include <algorithm>

namespace {

constexpr std::size_t leaderLength = 128, dataBlockLength = 255;

void appendBlock(std::vector<std::uint8_t>& tape, std::uint8_t type, const std::uint8_t* data,
                 std::size_t size) {
    tape.insert(tape.end(), {0x55, 0x3C, type, static_cast<std::uint8_t>(size)});
    unsigned sum = type + static_cast<unsigned>(size);
    for (std::size_t n = 0; n < size; ++n)
        sum += data[n];
    tape.insert(tape.end(), data, data + size);
    tape.push_back(static_cast<std::uint8_t>(sum));
    tape.push_back(0x55);
}

} // namespace

std::vector<std::uint8_t> basicTapeBytes(const std::string& name, const std::vector<std::uint8_t>& program) {
    std::vector<std::uint8_t> tape(leaderLength, 0x55);
    std::uint8_t header[15] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0, 0, 0, 0, 0, 0, 0};
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 8), header);
    header[13] = static_cast<std::uint8_t>(program.size() >> 8);
    header[14] = static_cast<std::uint8_t>(program.size());
    appendBlock(tape, 0x00, header, sizeof header);
    tape.insert(tape.end(), leaderLength, 0x55);
    for (std::size_t at = 0; at < program.size(); at += dataBlockLength)
        appendBlock(tape, 0x01, program.data() + at, std::min(dataBlockLength, program.size() - at));
    appendBlock(tape, 0xFF, nullptr, 0);
    return tape;
}

std::vector<TapeBasicProgram> basicProgramsOnTape(const std::uint8_t* bytes, std::size_t length) {
    std::vector<TapeBasicProgram> programs;
    bool collecting = false;
    for (const TapeBlock& block : findTapeBlocks(bytes, length)) {
        if (block.type == 0x00) {
            if (collecting) programs.back().whole = false; // the next file begins before its end block
            collecting = block.data.size() >= 9 && block.data[8] == 0x00;
            if (!collecting) continue;
            TapeBasicProgram program;
            program.position = block.position;
            for (std::size_t n = 0; n < 8; ++n)
                program.name += static_cast<char>(block.data[n]);
            while (!program.name.empty() && program.name.back() == ' ')
                program.name.pop_back();
            program.ascii = block.data.size() >= 10 && block.data[9] != 0;
            program.whole = block.checksumOk;
            programs.push_back(std::move(program));
            continue;
        }
        if (!collecting) continue;
        TapeBasicProgram& program = programs.back();
        if (block.type == 0xFF) {
            collecting = false;
            program.whole = program.whole && block.checksumOk;
            continue;
        }
        if (!block.checksumOk) program.whole = false;
        program.bytes.insert(program.bytes.end(), block.data.begin(), block.data.end());
    }
    if (collecting) programs.back().whole = false; // the tape ends before its end block
    return programs;
}
