// The symbol glyphs of the pages: the system's designs name glyphs by their code in the Webdings and Wingdings
// fonts, which Debian does not ship; each code used maps to a Unicode character that DejaVu Sans (installed with the
// program's dependencies) draws.
#pragma once

#include <cstdint>
#include <vector>

// The Unicode character for a Webdings code, 0 for a code without one.
char32_t WebdingsGlyph(int code);
// The Unicode character for a Wingdings code, 0 for a code without one.
char32_t WingdingsGlyph(int code);
// Every Webdings and Wingdings code with a character (for checking the font draws them all).
std::vector<int> WebdingsCodes();
std::vector<int> WingdingsCodes();
