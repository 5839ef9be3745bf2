// The five texts of the status bar: machine name, tape counter, tape protection and name,
// and one part per disk drive with its activity mark. Empty parts are those without a medium.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// The texts for the current settings, media slots and tape position.
std::array<std::string, 5> statusBarTexts();

// What the texts are made of, in plain values, as last seen by statusBarChanged.
struct StatusBarSeen {
    bool valid; // false: the next check reports a change
    int machineType;
    std::int32_t tapeBlock, tapeLengthBlocks; // tapePosition and tapeLength / 512
    bool tapeWriteProtected;
    std::array<int, 2> diskTrack; // trackIndicator parity decides the mark
    std::array<bool, 2> diskWriteProtected;
    std::string tapeName, disk0Name, disk1Name;
};
extern StatusBarSeen statusBarSeen;

// True when what the status bar shows changed since the last call (which then remembers it):
// the texts need building only then, not at every frame. Allocates nothing while the file
// names stay the same.
bool statusBarChanged();
// The next statusBarChanged reports a change (the bar was hidden, or its language changed).
void forgetStatusBar();
