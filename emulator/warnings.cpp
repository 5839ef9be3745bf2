// The machine's warnings and their text-table rows.
#include "emulator/warnings.h"
#include "emulator/texts.h"

int warningTextRow(MachineWarning warning) {
    switch (warning) {
    case MachineWarning::tapeOpenError: return textRow::tapeOpenError;
    case MachineWarning::endOfTape: return textRow::endOfTape;
    case MachineWarning::tapeNotSelected: return textRow::tapeNotSelected;
    case MachineWarning::tapeWriteProtected: return textRow::tapeWriteProtected;
    case MachineWarning::tapeWriteError: return textRow::tapeWriteError;
    case MachineWarning::diskOpenError: return textRow::diskOpenError;
    case MachineWarning::diskWriteError: return textRow::diskWriteError;
    case MachineWarning::diskTooLarge: return textRow::diskTooLarge;
    case MachineWarning::printerNotRegular: return textRow::printerFileNotRegular;
    }
    return textRow::warningCaption;
}
