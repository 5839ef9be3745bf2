// The help text of the help window, in French and in English, and the list of lines that
// the window shows for it: every line after four spaces, a separator line (one that starts
// with a backslash) as 120 dashes.
#pragma once
#include <string>
#include <vector>

// The help text of `language` (0 French, 1 English): lines separated by line feeds, nine
// sections each opened by an empty line, its title and a separator line. Empty for another
// language.
const char* helpText(int language);
// The help window's lines for `text`, in order.
std::vector<std::string> helpListLines(const char* text);
