// The dialogs' texts from resources/dialog_texts.inc.
#include "emulator/dialog_texts.h"
#include "emulator/texts.h"

namespace {
struct DialogText {
    DialogTextsOf dialog;
    int control;
    BilingualText text;
};

const DialogText dialogTexts[] = {
#include "resources/dialog_texts.inc"
};
} // namespace

const char* dialogText(DialogTextsOf dialog, int control, int language) {
    for (const DialogText& row : dialogTexts)
        if (row.dialog == dialog && row.control == control) return row.text.in(language, "");
    return "";
}
