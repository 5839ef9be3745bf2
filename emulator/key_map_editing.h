// Changing the key map by hand, as the keyboard customisation window does it, without the
// window: the emulated key chosen, the fields that describe it, the move of an emulated key to
// a newly pressed PC key with its conflict rule, the built-in map back, and the key map file
// written (its reader is emulator/key_map_file.h). Also the keys' legends on either machine
// and the window's control labels.
#pragma once
#include <functional>
#include <string>

struct KeyMapEditing {
    int selectedEmuKey = -1; // EmuKeyCode of the emulated key last clicked, -1 for none
};
extern KeyMapEditing keyMapEditing;

// The first key map index (0..255) whose entry is `emuKeyCode`, or -1.
int firstPcKeyIndexOf(int emuKeyCode);
// The index as the window shows it: itself below 0x80, extended keys as 0x100 + scan code.
int shownPcKeyIndex(int index);
// The key map index of a pressed key: its scan code, with bit 7 set for an extended key. The
// right Shift keeps its own index 0x36 here.
int pressedKeyIndex(int scanCode, bool extended);

// What the three fields show for the selected emulated key.
struct SelectedKeyFields {
    std::string emuKeyCode; // "%02x", empty with no key selected
    std::string pcKeyIndex; // "%03x" of the shown index, "000" when none; empty with no key selected
    int shownIndex = 0;     // the PC key to name; 0 when the key is not emulated (or none is selected)
    bool notEmulated = false;
};
SelectedKeyFields selectedKeyFields(int selectedEmuKey);

// A PC key pressed while the window has the focus, for the selected emulated key: the key
// leaves its first PC key; when the pressed key drives another emulated key,
// `confirmTakeOver(thatCode)` decides: true moves the selected key there (the other key is
// then no longer emulated from it), false puts everything back. With no key selected the
// pressed key becomes not emulated (after the same question when it drove a key).
void assignPressedKey(int pressedIndex, const std::function<bool(int takenCode)>& confirmTakeOver);

// "Default values": the built-in map, "quodlin.key" deleted (a folder of that name is left),
// no key selected. False when the file was there and could not be deleted.
bool restoreDefaultKeyMap();
// Writes the 256 entries' low bytes as "quodlin.key" in the current folder, replacing any
// previous file only once the new one is complete. False when it could not be written.
bool writeKeyMapFile();

// The legend of an emulated key on the machine type's keyboard (the Alice's AZERTY legends on
// odd types, the MC10's QWERTY ones on even types); "" for a code without a key.
const char* keyLegend(int emuKeyCode, int machineType);
// The sign that Shift gives a key on that keyboard, "" for none.
const char* keyShiftSign(int emuKeyCode, int machineType);
// "Alice AZERTY" or "MC10 QWERTY", and "Alice" or "MC10", by machine type.
const char* keyboardModelName(int machineType);
const char* machineShortName(int machineType);

// Control ids of the customisation window.
namespace keyboardControl {
constexpr int ok = 1, cancel = 2, defaultValues = 4, firstKey = 1024, lastKey = 1279, codeLabel = 1280,
              codeField = 1281, pcIndexField = 1282, pcNameField = 1283, helpLine1 = 1296, helpLine2 = 1297,
              keyboardGroup = 1312, joystick1Group = 1328, joystick0Group = 1344;
}
// The label of a control in `language` ("%s" left in it for the callers that fill one in);
// "" for a control without a label of its own.
const char* keyboardControlLabel(int controlId, int language);
