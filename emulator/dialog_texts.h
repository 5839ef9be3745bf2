// The bilingual texts of the settings and tape unit dialogs, found by dialog and control
// id (resources/dialog_texts.inc), as the menu texts are found by command id.
#pragma once

enum DialogTextsOf { settingsDialog = 1, tapeUnitDialog = 2 };

// The text of `control` (0: the caption) of `dialog` in `language`; empty for a control
// without one and for a language other than 0 and 1.
const char* dialogText(DialogTextsOf dialog, int control, int language);
