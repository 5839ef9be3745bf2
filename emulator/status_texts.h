// The five texts of the status bar: machine name, tape counter, tape protection and name,
// and one part per disk drive with its activity mark. Empty parts are those without a medium.
#pragma once
#include <array>
#include <string>

// The texts for the current settings, media slots and tape position.
std::array<std::string, 5> statusBarTexts();
