// The text screen ($4000-$41FF) as plain ASCII lines, for the command-line runner and the
// tests: glyphs as their look-alikes (up arrow '^', left arrow '_'), letters written with
// bit 6 clear (shown reversed by the ROMs) in lower case, semigraphics cells as '#'.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

char screenCharacter(std::uint8_t byte);
// The 16 rows of 32 characters, trailing spaces kept.
std::vector<std::string> screenLines();
