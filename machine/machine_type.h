// The eight machine configurations: which ROMs answer, how far RAM reaches, whether the
// disk drives exist. Even types are MC10, odd types Alice; 6 and 7 are the disk types.
#pragma once
#include <cstdint>

enum MachineTypeValue : int {
    mc10Type4K = 0,
    aliceType4K,
    mc10Type16K,
    aliceType16K,
    mc10Type24K,
    aliceType24K,
    mc10TypeDisk,
    aliceTypeDisk
};
constexpr int machineTypeCount = 8;

// Name shown by the status bar, "MC10(4K)" .. "Alice+32K+Disk".
const char* machineTypeName(int machineType);
// Highest RAM address of the type: $4FFF, $8FFF, $AFFF or $BEFF.
std::uint16_t ramTopFor(int machineType);
inline bool isDiskType(int machineType) {
    return machineType >= 6;
}
inline bool isAliceType(int machineType) {
    return (machineType & 1) != 0;
}
