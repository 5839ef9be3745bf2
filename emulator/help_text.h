// The help text of the help window, in French and in English, and the pieces the window
// lays out from it: each section's title, the rule under the title, and the paragraphs,
// which the window wraps to its width.
#pragma once
#include <string>
#include <vector>

// The help text of `language` (0 French, 1 English): lines separated by line feeds, nine
// sections each opened by an empty line, its title and a separator line (one that starts
// with a backslash); every other line is one paragraph. Empty for another language.
const char* helpText(int language);

enum class HelpPieceKind { title, rule, paragraph };
struct HelpPiece {
    HelpPieceKind kind;
    std::string text; // empty for a rule
};
// The pieces of `text` in order: the line after an empty line is a title, a separator line
// a rule, any other line a paragraph. Empty lines give no piece.
std::vector<HelpPiece> helpPieces(const char* text);
