// Names and RAM limits of the eight machine configurations.
#include "machine/machine_type.h"

namespace {
constexpr const char* typeNames[machineTypeCount] = {"MC10(4K)",      "Alice(4K)",     "MC10+16K",
                                                     "Alice+16K",     "MC10+24K",      "Alice+24K",
                                                     "MC10+32K+Disk", "Alice+32K+Disk"};
constexpr std::uint16_t ramTops[machineTypeCount] = {0x4FFF, 0x4FFF, 0x8FFF, 0x8FFF,
                                                     0xAFFF, 0xAFFF, 0xBEFF, 0xBEFF};
int clampType(int machineType) {
    return machineType >= 0 && machineType < machineTypeCount ? machineType : 0;
}
} // namespace

const char* machineTypeName(int machineType) {
    return typeNames[clampType(machineType)];
}
std::uint16_t ramTopFor(int machineType) {
    return ramTops[clampType(machineType)];
}
