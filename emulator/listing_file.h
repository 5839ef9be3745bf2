// File > Save listing as text...: the BASIC program in memory written as a listing, as LIST
// shows it (bytes above 127 and lower case as they are, LF line ends), for an editor or for
// typing it in again. The file is replaced only by a complete copy.
#pragma once
#include <string>

// Writes the listing to `path`; no program in memory, or a failed write, is reported with a
// notice and writes nothing. True when written.
bool saveListingText(const std::string& path);
