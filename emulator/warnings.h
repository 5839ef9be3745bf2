// The texts of the machine's warnings (machine/host.h): each warning is a row of the text table.
#pragma once
#include "machine/host.h"

// The text-table row that tells `warning`.
int warningTextRow(MachineWarning warning);
