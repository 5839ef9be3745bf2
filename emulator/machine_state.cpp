// The on-chip state's record list.
#include "emulator/machine_state.h"
#include "core/interrupts.h"
#include "core/slice.h"
#include "core/state_stream.h"
#include "emulator/settings.h"

void streamOnChipState(StateStream& stream) {
    streamTimerState(stream);
    streamInterruptState(stream);
    streamSliceState(stream);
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
