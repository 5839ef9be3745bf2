// The five texts of the status bar: machine name, tape counter, tape protection and name,
// and one part per disk drive. Empty parts are those without a medium.
#pragma once
#include <array>
#include <string>

struct TapeCounter {
    long position, length; // bytes
};

// The texts for the current settings and media slots; `tape` gives the tape's position
// and length in bytes.
std::array<std::string, 5> statusBarTexts(TapeCounter tape);
