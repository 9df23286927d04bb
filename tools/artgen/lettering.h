// lettering.h - text for the artwork: a line of text in an installed font as
// a coverage mask, trimmed to its ink.
//
// Depends on: FreeType and fontconfig (the font is found by name, e.g.
// "Liberation Sans:bold"), image.h.
// Does not: colour or place the text; pictures.cpp does.
#pragma once

#include "image.h"

#include <string>

namespace art {

struct TextStyle {
    std::string font = "Liberation Sans:bold";
    float size = 16;      // pixels per em
    float slant = 0;      // horizontal shear, e.g. 0.2 for an oblique look
    float tracking = 0;   // extra pixels between letters
    float stretch = 1;    // horizontal scale
};

// The text's ink as a mask (at least 1 x 1). `baseline` receives the row of
// the baseline inside the mask.
Mask RenderText(const TextStyle& style, const std::string& text, int* baseline = nullptr);

// Releases the fonts and the libraries' state; call once at the end.
void EndLettering();

}  // namespace art
