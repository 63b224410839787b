#pragma once
// Visual styles: the system style (native themed controls, entry 0 of the style list) and
// named palettes of our own, light and dark. A palette colours everything the forms layer
// and the custom controls draw or can colour; menus and the common dialogs stay native.
// When Windows runs in high contrast, the system style is used whatever is chosen.
// Main thread only.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include <cstdint>
#include <optional>

#include "forms/Palette.h"

// The colours a style gives. Painters ask StyleColor, which answers with the system's
// colour under the system style.
enum class TStyleColor {
  Window,         // form and page background
  WindowText,     // labels, check boxes, radio buttons
  Field,          // edits and lists: background
  FieldText,
  ButtonFace,
  ButtonText,
  Hot,            // background of a button under the pointer
  Highlight,      // selected rows
  HighlightText,
  Border,         // frames, bevels, separators
  DisabledText,
  Link,           // link buttons and link labels
};

struct TFormStyle {
  std::u16string Name;  // the palette's; empty under the system style
  bool Native = true;  // the system style: leave every colour to the system
  bool Dark = false;   // a dark palette: dark caption bar and dark scroll bars where Windows can
  COLORREF Window = 0, WindowText = 0, Field = 0, FieldText = 0, ButtonFace = 0, ButtonText = 0, Hot = 0,
           Highlight = 0, HighlightText = 0, Border = 0, DisabledText = 0, Link = 0;
};

// The style in force (the system style while Windows runs in high contrast).
const TFormStyle& CurrentFormStyle();
// The name last given to SetStyle (what a style menu ticks); empty before.
const std::u16string& ChosenStyleName();
// Makes the palette current under that name (null: the system style), restyles and
// repaints every open window of this thread at once. While Windows runs in high contrast
// the system style is in force whatever is chosen.
void SetStyle(std::u16string_view Name, const TPalette* Palette);
// The button-text colour of the style in force (0xRRGGBB); nothing under the system style.
std::optional<uint32_t> StyleButtonText();

// High contrast switched on or off, or the system's colours changed: the chosen style is
// applied again (and the system style put in force, or taken out) once the current
// message has been handled.
void RestyleAfterSystemChange();

// A colour of the current style; the system's own colour under the system style.
COLORREF StyleColor(TStyleColor Color);

// Whether parts a control draws itself take the system's colours (StyleColor) under the
// system style, instead of a light look of their own: in high contrast, or whenever the
// system's windows are dark, where that look would be unreadable.
bool OwnDrawingFollowsSystemColours();

// For WM_CTLCOLORDLG/STATIC/BTN/EDIT/LISTBOX/SCROLLBAR sent about Control: sets the text
// and background colours in DC and returns the background brush (owned here), or null
// under the system style, when the system answers.
HBRUSH FormStyleColors(UINT Message, HDC DC, HWND Control);
// The brush of a form's or page's background (owned here); the system's button face under
// the system style.
HBRUSH StyleBackgroundBrush();

// Gives a window the look of the current style: the forms layer calls it for every form
// and control it creates, and TrySetStyle for every window again. Top-level windows get a
// dark caption under a dark palette; standard controls the theme that suits the palette;
// push buttons, check boxes, radio buttons and group boxes are painted in the palette's
// colours (StyledPaint.h), list and tree views take its field colours.
void StyleWindow(HWND Window);
