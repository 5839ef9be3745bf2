// The printer: the ROM's serial printer routine is trapped at $F9D3, where the character
// is in B; the byte is appended to "quodlin-printer.txt" in the program folder, untranslated,
// and the ROM goes on at $F9EE, after the character's transmission. The file is closed at
// every carriage return, so each line reaches the disk when it ends.
#pragma once
#include <cstdio>

struct Printer {
    std::FILE* printerFile; // open for appending, or null
};
extern Printer printer;

constexpr const char* printerFileName = "quodlin-printer.txt";

void openPrinterFile();
void printerTrap();
// Closes the file (at shut-down), so a last line without a carriage return is kept too.
void closePrinterFile();
