// Typing a text into the machine: when the ROM's keyboard routine is reached ($F888, after
// it saved X and B), the next character is handed to its exit sequence as the key read.
// The exit sequence (TSTA, PULB, PULX, RTS) stands at $F8CA in the MC10 ROM and at $F8E6
// in the Alice and disk ROMs; $4282 is the routine's work byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct KeyboardSimulation {
    int simulationState;                   // 0 idle, 1 text waits for the next tick, 2 feeding
    std::vector<std::uint8_t> simulationText; // the text, ended by a zero byte; empty = none
    std::size_t simulationReadPos;         // next byte to send
    int charsPerTick;                      // 1 or 256
    std::string simulationFilePath;        // the text file to send
};
extern KeyboardSimulation keyboardSimulation;

constexpr std::uint16_t keyboardRoutineAddress = 0xF888;
constexpr std::uint16_t keyboardWorkByte = 0x4282;
constexpr int feedInstructionLimit = 200000;

// The exit sequence of the keyboard routine for the current machine type.
std::uint16_t keyboardExitAddress();
// Loads `bytes` as the text to send (zero bytes become spaces) and sets the state to 1.
void startSimulationText(const std::vector<std::uint8_t>& bytes);
// Loads simulationFilePath; nothing is loaded when it cannot be read.
void loadSimulationFile();
// One feeding step, run by the timer tick while simulationState is 1.
void feedSimulation();
