// The 32 x 16 text screen as plain text, for Edit > Copy screen text: each cell as its ASCII
// look-alike (video/screen_text.h), inverse letters in lower case, semigraphic cells as '#'.
#pragma once
#include <string>

// The 16 rows, each without its trailing spaces and ended by a line feed.
std::string screenText();
