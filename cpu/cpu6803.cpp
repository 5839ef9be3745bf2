// The one processor instance. The operations themselves are inline in cpu6803.h so the
// executor's switch can fold them into each opcode's case.
#include "cpu/cpu6803.h"

Cpu6803 cpu;
