// The runner's key presses (--press TIME:KEYS), for programs that read the keyboard matrix
// themselves: KEYS is a comma-separated list of the machine's key names, pressed one after
// the other from the emulated second TIME, each held 0.1 s and then released for 0.1 s.
#pragma once
#include <cstdint>
#include <string>

namespace CLI {
class App;
}

// Declares --press in `app`; each is taken as it is read (a malformed value throws its
// message, tools/cli_options.h).
void addKeyOptions(CLI::App& app);
// True when a --press was given.
bool keyPressesGiven();
// Once the machine type and the clock are known: the names resolved to keys of that machine's
// keyboard and the times to cycles. False, with the unknown name and the list of names on
// standard error, when one is not a key.
bool startKeyPresses(int machineType, int cpuSpeedKHz);
// Before each emulation tick: presses and releases the keys whose time (cycle) has come.
void pressKeysDue(std::uint64_t cycle);
// Every key name, for messages.
std::string keyNameList();
