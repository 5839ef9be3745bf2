// Tape blocks in the machines' format, built by the tests that compare with or feed the
// tape code.
#pragma once
#include <cstdint>
#include <vector>

// Appends one block: sync $55, start mark $3C, type, length, the data, the checksum (type,
// length and data added up, low byte) and the closing $55.
inline void appendTapeBlock(std::vector<std::uint8_t>& tape, int type,
                            const std::vector<std::uint8_t>& data) {
    tape.insert(tape.end(),
                {0x55, 0x3C, static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(data.size())});
    unsigned sum = static_cast<unsigned>(type) + static_cast<unsigned>(data.size());
    for (std::uint8_t byte : data)
        sum += byte;
    tape.insert(tape.end(), data.begin(), data.end());
    tape.push_back(static_cast<std::uint8_t>(sum));
    tape.push_back(0x55);
}
