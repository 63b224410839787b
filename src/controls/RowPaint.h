#pragma once
// The rows of the image lists in the look of the current style. Under the system style a
// row is painted as the program always painted it (white, or the warm gradient when
// selected; black text, dark blue details); under a palette it takes the palette's list
// colours, so no row is dark text on a dark list. Coordinates are at 96 DPI, for a
// Graphics prepared with PrepareGraphics at the window's DPI.
#include <windows.h>
// GDI+ needs the COM types that WIN32_LEAN_AND_MEAN leaves out of <windows.h>.
#include <objidl.h>

#include <gdiplus.h>

#include <string_view>

class TGPBitmap;

// Whether a list's whole rows are the window's to paint: without the desktop theme, and
// under a palette, whose colours the system's themed selection knows nothing of. Otherwise
// the list view paints its themed rows and selection and the window their content.
bool OwnerPaintsRows();

// The background of a row. When the list view paints its own themed rows, only the owner's
// content is drawn and this is not called.
void PaintRowBackground(Gdiplus::Graphics& Graphics, int X, int Y, int Width, int Height, bool Selected);

// The name of a profile or item; half transparent for a disabled item.
Gdiplus::Color RowTextColor(bool Selected, bool Enabled = true);
// The third line of a profile row.
Gdiplus::Color RowDetailColor(bool Selected);
// The separator line beside the rows.
Gdiplus::Color RowSeparatorColor();

// A row's picture at its own size (nothing for a missing or empty one), and a line of its
// text, at (X, Y).
void DrawRowPicture(Gdiplus::Graphics& Graphics, const TGPBitmap* Picture, float X, float Y);
void DrawRowText(Gdiplus::Graphics& Graphics, std::u16string_view Text, const Gdiplus::Font& Font, float X, float Y,
                 Gdiplus::Color Colour);
// What an empty list holds instead of rows: Text centred in Box, broken into lines within it.
void DrawListHint(Gdiplus::Graphics& Graphics, std::u16string_view Text, const Gdiplus::RectF& Box);
