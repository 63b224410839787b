#pragma once
// A palette: the colours of a visual style, 0xRRGGBB. Plain data, so a program's table of
// styles can be written and checked without the system's headers; FormStyle.h applies one.
#include <cstdint>
#include <string_view>

struct TPalette {
  std::u16string_view Name;
  bool Dark;  // light text on dark backgrounds: dark caption bar and scroll bars
  uint32_t Window;         // form and page background
  uint32_t WindowText;     // labels, check boxes, radio buttons
  uint32_t Field;          // edits and lists: background
  uint32_t FieldText;
  uint32_t ButtonFace;
  uint32_t ButtonText;
  uint32_t Hot;            // background of a button under the pointer
  uint32_t Highlight;      // selected rows, ticked boxes
  uint32_t HighlightText;
  uint32_t Border;         // frames, bevels, separators
  uint32_t DisabledText;
  uint32_t Link;
};

// How well two colours (0xRRGGBB) read on each other: 1 for equal luminance up to 21 for
// black on white, as the web's accessibility guidelines measure it.
double ContrastRatio(uint32_t A, uint32_t B);
