// The 32x16 text screen as one string, for the clipboard (Edit > Copy screen text): each row
// as its characters' ASCII look-alikes (video/screen_text.h: semigraphics cells as '#',
// reversed letters in lower case), trailing spaces left out, the rows ended by '\n', the
// blank rows at the bottom left out.
#pragma once
#include <string>

std::string screenText();
