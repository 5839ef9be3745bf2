// The dialogs' texts from resources/dialog_texts.inc.
#include "emulator/dialog_texts.h"

namespace {
struct DialogText {
    DialogTextsOf dialog;
    int control;
    const char* french;
    const char* english;
};

const DialogText dialogTexts[] = {
#include "resources/dialog_texts.inc"
};
} // namespace

const char* dialogText(DialogTextsOf dialog, int control, int language) {
    if (language != 0 && language != 1) return "";
    for (const DialogText& text : dialogTexts)
        if (text.dialog == dialog && text.control == control)
            return language == 0 ? text.french : text.english;
    return "";
}
