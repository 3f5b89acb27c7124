// The Webdings and Wingdings codes the pages use, as Unicode characters of like shape.
#include "render/text/LXSymbolGlyphs.h"

#include <array>
#include <cstddef>
#include <utility>

namespace {

using TGlyph = std::pair<int, char32_t>;

// Margin widgets: sync, topic and verse guide, related verses, copy, play.
constexpr std::array<TGlyph, 5> Webdings = {{{0x71, U'\u27F3'},   // q: circling arrows
                                             {0x69, U'\u2139'},   // i: information
                                             {0x4C, U'\u26B2'},   // L: magnifying glass
                                             {0x9D, U'\u2750'},   // two sheets
                                             {0x58, U'\u25B6'}}}; // X: play

// The 21 glyphs of the favourite-commentary widgets.
constexpr std::array<TGlyph, 21> Wingdings = {
    {{117, U'\u25C6'}, {118, U'\u2756'}, {122, U'\u2318'}, {169, U'\u2727'}, {170, U'\u2726'}, {171, U'\u2605'},
     {172, U'\u2730'}, {173, U'\u272A'}, {174, U'\u2735'}, {203, U'\u2766'}, {204, U'\u2767'}, {33, U'\u270E'},
     {38, U'\u2709'},  {63, U'\u270D'},  {74, U'\u263A'},  {76, U'\u2639'},  {75, U'\u263B'},  {78, U'\u2620'},
     {79, U'\u2690'},  {85, U'\u271E'},  {89, U'\u2721'}}};

template <std::size_t N> char32_t Find(const std::array<TGlyph, N> &table, int code)
{
    for (const TGlyph &glyph : table) {
        if (glyph.first == code)
            return glyph.second;
    }
    return 0;
}

template <std::size_t N> std::vector<int> Codes(const std::array<TGlyph, N> &table)
{
    std::vector<int> codes;
    for (const TGlyph &glyph : table)
        codes.push_back(glyph.first);
    return codes;
}

} // namespace

char32_t WebdingsGlyph(int code)
{
    return Find(Webdings, code);
}

char32_t WingdingsGlyph(int code)
{
    return Find(Wingdings, code);
}

std::vector<int> WebdingsCodes()
{
    return Codes(Webdings);
}

std::vector<int> WingdingsCodes()
{
    return Codes(Wingdings);
}
