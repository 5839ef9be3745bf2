// The printer: the ROM's serial printer routine is trapped at $F9D3, where the character
// is in B; the byte is appended to the printer file, untranslated (but for a carriage return
// written as a line feed when lineFeeds is set), and the ROM goes on at
// $F9EE, after the character's transmission. The file is closed at every carriage return,
// so each line reaches the disk when it ends. Anything but a regular file in its place
// (a FIFO, a device) is left alone, with a warning.
#pragma once
#include <cstdio>
#include <string>

struct Printer {
    std::FILE* printerFile;  // open for appending, or null
    std::string printerPath; // the file that receives the bytes ("quodlin-printer.txt" in the
                             // program folder, set by the emulator layer)
    bool refusalPosted;      // the warning that the file is no regular file was posted (once
                             // until the file can be opened again)
    bool lineFeeds;          // a carriage return is written as a line feed, so that the file
                             // reads as text on Linux (a setting, saved with them; off at start)
};
extern Printer printer;

constexpr const char* printerFileName = "quodlin-printer.txt";

void openPrinterFile();
void printerTrap();
// Closes the file (at shut-down), so a last line without a carriage return is kept too.
void closePrinterFile();
