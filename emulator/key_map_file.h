// The key map file "quodlin.key": 256 bytes, byte i = keyMap[i] (devices/keyboard.h), no
// header. Read at every hard reset.
#pragma once

constexpr const char* keyMapFileName = "quodlin.key";

// The built-in map, then "quodlin.key" from the current folder when it can be read: entries
// past the end of a short file are not emulated and bytes past 256 are ignored; a folder, a
// FIFO or a device of that name leaves the built-in map and is reported (a notice). Stops a
// keyboard simulation in progress.
void loadKeyMap();
