// The on-chip state's record list.
#include "emulator/machine_state.h"
#include "cpu/bus.h"
#include "cpu/cpu6803.h"
#include "cpu/interrupts.h"
#include "cpu/state_stream.h"
#include "devices/disk_drive.h"
#include "devices/keyboard.h"
#include "devices/tape_deck.h"
#include "emulator/settings.h"
#include "machine/memory_map.h"
#include "machine/slice.h"

void streamOnChipState(StateStream& stream) {
    streamTimerState(stream);
    streamInterruptState(stream);
    streamSliceState(stream);
}

void streamMachineState(StateStream& stream) {
    streamCpuState(stream);
    streamMemoryState(stream);
    streamOnChipState(stream);
    streamKeyMatrixState(stream);
    streamTapePositionState(stream);
    streamDiskPositionState(stream);
}

void saveMachineState(std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    StateStream stream = savingStateTo(bytes);
    streamMachineState(stream);
}

std::size_t machineStateSize() {
    static const std::size_t size = [] {
        std::vector<std::uint8_t> bytes;
        saveMachineState(bytes);
        return bytes.size();
    }();
    return size;
}

bool restoreMachineState(const std::uint8_t* bytes, std::size_t size) {
    if (size != machineStateSize()) return false;
    StateStream stream = restoringStateFrom(bytes, size);
    streamMachineState(stream);
    settings.exactInterrupts = interruptControl.exactInterrupts ? 1 : 0;
    return true;
}

std::vector<std::uint8_t> saveOnChipState() {
    std::vector<std::uint8_t> bytes;
    StateStream stream = savingStateTo(bytes);
    streamOnChipState(stream);
    return bytes;
}

std::size_t onChipStateSize() {
    return saveOnChipState().size();
}

bool restoreOnChipState(const std::uint8_t* bytes, std::size_t size) {
    if (size != onChipStateSize()) return false;
    StateStream stream = restoringStateFrom(bytes, size);
    streamOnChipState(stream);
    settings.exactInterrupts = interruptControl.exactInterrupts ? 1 : 0;
    return true;
}
