// The texts of the machine's warnings (core/host.h): each warning is a row of the text table.
#pragma once
#include "core/host.h"

// The text-table row that tells `warning`.
int warningTextRow(MachineWarning warning);
