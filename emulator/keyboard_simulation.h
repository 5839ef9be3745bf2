// Typing a text into the machine: when the ROM's keyboard routine is reached ($F888, after
// it saved X and B), the next character is handed to its exit sequence as the key read.
// The exit sequence (TSTA, PULB, PULX, RTS) stands at $F8CA in the MC10 ROM and at $F8E6
// in the Alice and disk ROMs; $4282 is the routine's work byte.
//
// The feeder runs the machine through the slice, which stops for it at the keyboard routine:
// its ROM traps (a typed CLOAD reads the tape), its timer, interrupts and picture go on as
// at any time. When the program does not come back to the keyboard routine within
// feedCycleLimit cycles (a program running, a long load), the feeder waits: the emulation
// ticks run as usual until the slice sees the routine again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where a typed text stands: none, its next characters waiting for the next tick, or being
// fed now (inside feedSimulation).
enum class SimulationState { idle, waitingForTick, feeding };

struct KeyboardSimulation {
    SimulationState simulationState;
    std::vector<std::uint8_t> simulationText; // the text, ended by a zero byte; empty = none
    std::size_t simulationReadPos;            // next byte to send
    int charsPerTick;                         // 1 or 256
    std::string simulationFilePath;           // the text file to send
    bool waitingForKeyboardRoutine;           // normal ticks run until the program reads keys
};
extern KeyboardSimulation keyboardSimulation;

constexpr std::uint16_t keyboardWorkByte = 0x4282;
// About two thirds of a second at 890 kHz.
constexpr std::uint64_t feedCycleLimit = 600000;
// Largest text file typed (far more than any listing); a bigger one is refused.
constexpr std::uintmax_t maxSimulationFileSize = 1024 * 1024;

// Why a text file cannot be typed.
enum class TextFileProblem { none, missing, notRegularFile, tooLarge, unreadable };

// Why a paste (Edit > Paste) of `characters` characters cannot be typed now: more than a
// text file may hold, or another text still being typed.
enum class PasteProblem { none, tooLarge, busy };
PasteProblem pasteProblem(std::size_t characters);

// The exit sequence of the keyboard routine for the current machine type.
std::uint16_t keyboardExitAddress();
// Loads `bytes` as the text to send and sets the state to waitingForTick: zero bytes become spaces, and a
// line feed that does not follow a carriage return becomes one (a line end of Linux).
void startSimulationText(const std::vector<std::uint8_t>& bytes);
// The whole of `path` when it is a regular file of at most maxSimulationFileSize bytes.
TextFileProblem readSimulationFile(const std::string& path, std::vector<std::uint8_t>& bytes);
// The message that names `path` and says why it cannot be typed, in `language`.
std::string textFileProblemText(TextFileProblem problem, const std::string& path, int language);
// Loads simulationFilePath and sets the state to waitingForTick; when it cannot be read nothing is
// loaded, the state stays as it was and the reason is returned.
TextFileProblem loadSimulationFile();
// Stops a feed at once (state idle, the slice no longer watching the keyboard routine); with
// `forgetText` the text is released too (a closing dialog), else it stays (a hard reset).
void stopSimulation(bool forgetText);
// One feeding step, run by the timer tick while the state is waitingForTick.
void feedSimulation();
// True while the emulation tick must run the machine as usual: no text, or the feeder waits
// for the program to read the keyboard again.
bool machineRunsNormally();
