// The one processor instance. The operations themselves are inline in cpu6803.h so the
// executor's switch can fold them into each opcode's case.
#include "cpu/cpu6803.h"
#include "cpu/state_stream.h"

Cpu6803 cpu;

void streamCpuState(StateStream& stream) {
    streamValue(stream, cpu.a);
    streamValue(stream, cpu.b);
    streamValue(stream, cpu.x);
    streamValue(stream, cpu.s);
    streamValue(stream, cpu.pc);
    streamValue(stream, cpu.cc);
}
