// Known starting states for the tests: a freshly reset machine of a given type on the
// free firmware or on the real MC-10 ROM.
#pragma once
#include <filesystem>
#include <string>

// Default settings, the free firmware, the given type, a hard reset; the recorder cleared.
void resetMachine(int machineType);
// As resetMachine, with the ROM images as they stand in `roms`.
void resetMachineKeepingRoms(int machineType);
// As resetMachine, with the MC-10 ROM from the shared test folder; false when it is absent.
bool resetMachineWithMc10Rom(int machineType);
std::filesystem::path testRomFolder();
