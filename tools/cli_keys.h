// The runner's key presses (--press TIME:KEYS), for programs that read the keyboard matrix
// themselves: KEYS is a comma-separated list of the machine's key names, pressed one after
// the other from the emulated second TIME, each held 0.1 s and then released for 0.1 s.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Takes --press when `option` is it, reading its value through `value`; false for any other
// option. A malformed value leaves its message in `problem`.
bool parseKeyOption(const std::string& option, const std::function<std::string()>& value,
                    std::string& problem);
// Once the machine type and the clock are known: the names resolved to keys of that machine's
// keyboard and the times to cycles. False, with the unknown name and the list of names on
// standard error, when one is not a key.
bool startKeyPresses(int machineType, int cpuSpeedKHz);
// Before each emulation tick: presses and releases the keys whose time (cycle) has come.
void pressKeysDue(std::uint64_t cycle);
// Every key name, for messages.
std::string keyNameList();
