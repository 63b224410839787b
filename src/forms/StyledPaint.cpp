/*
 * Draws push buttons, check boxes, radio buttons and group boxes in the palette's colours by
 * subclassing the native button. The subclass procedure answers the paint and erase messages of
 * these kinds itself and passes the rest on to the native button, whose state each paint reads
 * afresh into a TButtonState. Only whether the pointer is over the button is remembered between
 * messages, in the subclass's reference data, so there is no object per button to allocate or
 * free. After a message that alters the look, the button is invalidated so that this painting
 * comes last.
 */
#include "forms/StyledPaint.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "forms/Barrier.h"
#include "forms/Dpi.h"
#include "forms/Form.h"
#include "forms/FormStyle.h"

namespace {

// Together with the procedure this id names the subclass, so installing, updating and removing it
// must all use the same pair.
constexpr UINT_PTR PaletteSubclassId = 1;
// The subclass's reference data: whether the pointer is over the button.
constexpr DWORD_PTR NotHot = 0;
constexpr DWORD_PTR Hot = 1;

enum class TButtonKind { Push, CheckBox, Radio, GroupBox, Other };

// Read from the current style at each call, because a button's style can change during its life. A
// check box or radio button with BS_PUSHLIKE counts as a push button here; StateOf then shows its
// checked state as pressed.
TButtonKind KindOf(HWND Button) {
  const LONG style = GetWindowLongW(Button, GWL_STYLE);
  const bool pushLike = (style & BS_PUSHLIKE) != 0;
  switch (style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
      return TButtonKind::Push;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      return pushLike ? TButtonKind::Push : TButtonKind::CheckBox;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return pushLike ? TButtonKind::Push : TButtonKind::Radio;
    case BS_GROUPBOX:
      return TButtonKind::GroupBox;
    default:
      return TButtonKind::Other;
  }
}

// What one paint needs to know about the button.
struct TButtonState {
  RECT Client{};
  LONG Style = 0;
  std::wstring Text;
  bool Enabled = true;
  bool Hot = false;
  bool Pressed = false;  // held down, or a push-like button that is checked
  bool Focused = false;
  LRESULT UiState = 0;   // UISF_HIDEFOCUS, UISF_HIDEACCEL
  LRESULT Check = BST_UNCHECKED;
  UINT Dpi = LayoutDpi;

  int Scale(int Value) const { return ScaleForDpi(Value, Dpi); }
  bool ShowsFocus() const { return Focused && (UiState & UISF_HIDEFOCUS) == 0; }
};

TButtonState StateOf(HWND Button, bool IsHot) {
  TButtonState state;
  GetClientRect(Button, &state.Client);
  state.Style = GetWindowLongW(Button, GWL_STYLE);
  // One more than the length, as GetWindowTextW also writes a NUL. The second resize goes by the
  // count really copied, since GetWindowTextLengthW may report more than the text has. For "OK"
  // the buffer holds 3, 2 are copied, and the final size is 2.
  state.Text.resize(static_cast<std::size_t>(GetWindowTextLengthW(Button)) + 1);
  const int length = GetWindowTextW(Button, state.Text.data(), static_cast<int>(state.Text.size()));
  state.Text.resize(static_cast<std::size_t>(length));
  state.Enabled = IsWindowEnabled(Button) != FALSE;
  state.Hot = IsHot;
  const LRESULT buttonState = SendMessageW(Button, BM_GETSTATE, 0, 0);
  state.Check = SendMessageW(Button, BM_GETCHECK, 0, 0);
  state.Pressed = (buttonState & BST_PUSHED) != 0 || ((state.Style & BS_PUSHLIKE) != 0 && state.Check == BST_CHECKED);
  state.Focused = GetFocus() == Button;
  state.UiState = SendMessageW(Button, WM_QUERYUISTATE, 0, 0);
  // The form's DPI: the one its controls are laid out at.
  const TForm* form = TForm::FromHandle(GetAncestor(Button, GA_ROOT));
  // A button whose top-level window is not a TForm falls back to the DPI of the window itself.
  state.Dpi = form != nullptr ? form->Dpi() : WindowDpi(Button);
  return state;
}

// Restores everything a paint set in a DC it was lent (font, colours, modes).
class TSavedDC {
public:
  explicit TSavedDC(HDC DC) : FDC(DC), FSaved(SaveDC(DC)) {}
  TSavedDC(const TSavedDC&) = delete;
  TSavedDC& operator=(const TSavedDC&) = delete;
  ~TSavedDC() { RestoreDC(FDC, FSaved); }

private:
  HDC FDC;
  int FSaved;
};

// Pairs BeginPaint with EndPaint on every way out, exceptions included. FPaint must stay declared
// before FDC: members are initialised in the order of their declaration, and BeginPaint fills
// FPaint while FDC is being initialised, so a later FPaint{} would wipe what it wrote.
class TPaintDC {
public:
  explicit TPaintDC(HWND Window) : FWindow(Window), FDC(BeginPaint(Window, &FPaint)) {}
  TPaintDC(const TPaintDC&) = delete;
  TPaintDC& operator=(const TPaintDC&) = delete;
  ~TPaintDC() { EndPaint(FWindow, &FPaint); }
  HDC Get() const { return FDC; }

private:
  HWND FWindow;
  PAINTSTRUCT FPaint{};
  HDC FDC;
};

// The DC's own brush and pen take any colour without a GDI object of our own.
void Fill(HDC DC, const RECT& Rect, COLORREF Color) {
  SetDCBrushColor(DC, Color);
  FillRect(DC, &Rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void Frame(HDC DC, const RECT& Rect, COLORREF Color) {
  SetDCBrushColor(DC, Color);
  FrameRect(DC, &Rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// Ellipse takes its outline from the selected pen and its inside from the selected brush, so both
// stock objects have to be selected, whereas Fill and Frame pass the brush directly. PaintButton's
// TSavedDC puts the former ones back.
void Circle(HDC DC, const RECT& Bounds, COLORREF Outline, COLORREF Inside) {
  SelectObject(DC, GetStockObject(DC_PEN));
  SelectObject(DC, GetStockObject(DC_BRUSH));
  SetDCPenColor(DC, Outline);
  SetDCBrushColor(DC, Inside);
  Ellipse(DC, Bounds.left, Bounds.top, Bounds.right, Bounds.bottom);
}

RECT Inset(RECT Rect, int By) {
  InflateRect(&Rect, -By, -By);
  return Rect;
}

// "&" marks the mnemonic; it is hidden only while the window hides keyboard cues.
UINT CaptionFormat(const TButtonState& Button, UINT Align) {
  const UINT lines = (Button.Style & BS_MULTILINE) != 0 ? DT_WORDBREAK : DT_SINGLELINE;
  return Align | lines | ((Button.UiState & UISF_HIDEACCEL) != 0 ? DT_HIDEPREFIX : 0);
}

// Where the caption goes in Area: aligned as asked, centred vertically.
RECT PlaceCaption(HDC DC, const TButtonState& Button, const RECT& Area, UINT Align) {
  RECT text = Area;
  // DT_CALCRECT draws nothing and only sets the rectangle to the size the caption needs. It uses
  // the same format as DrawCaption, so that the text is measured with the line breaks and prefixes
  // it is drawn with.
  DrawTextW(DC, Button.Text.c_str(), -1, &text, CaptionFormat(Button, Align) | DT_CALCRECT);
  // A single line can measure wider than the area, so the width is capped to keep the caption's
  // start inside. In an area from 0 to 100, a centred caption of 60 goes from 20 to 80, and one of
  // 140 is cut to 0 to 100.
  const int width = std::min(text.right - text.left, Area.right - Area.left);
  const int height = text.bottom - text.top;
  text.left = Align == DT_CENTER ? Area.left + (Area.right - Area.left - width) / 2 : Area.left;
  text.top = Area.top + (Area.bottom - Area.top - height) / 2;
  text.right = text.left + width;
  text.bottom = text.top + height;
  return text;
}

void DrawCaption(HDC DC, const TButtonState& Button, RECT At, UINT Align, COLORREF Color) {
  SetTextColor(DC, Color);
  DrawTextW(DC, Button.Text.c_str(), -1, &At, CaptionFormat(Button, Align));
}

void PaintPushButton(HDC DC, const TButtonState& Button) {
  const bool isDefault = (Button.Style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  // The order of the tests ranks the states: disabled before pressed, pressed before hot. The text
  // colour below ranks them the same way, so the highlight face goes with the highlight's own text
  // colour, while a hot button keeps the ordinary one.
  const TStyleColor face = !Button.Enabled ? TStyleColor::ButtonFace
                           : Button.Pressed ? TStyleColor::Highlight
                           : Button.Hot     ? TStyleColor::Hot
                                            : TStyleColor::ButtonFace;
  const TStyleColor text = !Button.Enabled ? TStyleColor::DisabledText
                           : Button.Pressed ? TStyleColor::HighlightText
                                            : TStyleColor::ButtonText;
  Fill(DC, Button.Client, StyleColor(face));
  // The button Enter would click wears a double frame in the highlight colour.
  const bool marked = Button.Enabled && (Button.Focused || isDefault);
  Frame(DC, Button.Client, StyleColor(marked ? TStyleColor::Highlight : TStyleColor::Border));
  if (marked) Frame(DC, Inset(Button.Client, 1), StyleColor(TStyleColor::Highlight));

  // Where Scale leaves values as they are, the frames take pixels 0 and 1, the focus rectangle
  // pixel 3, and the caption's area starts at 4, so none of them overlap. A pressed button's
  // caption moves one pixel right and down, as if pushed in.
  RECT area = Inset(Button.Client, Button.Scale(4));
  if (Button.Pressed) OffsetRect(&area, 1, 1);
  DrawCaption(DC, Button, PlaceCaption(DC, Button, area, DT_CENTER), DT_CENTER, StyleColor(text));
  // DrawFocusRect inverts what is already there (XOR), so it has to come after the face and the
  // caption.
  if (Button.ShowsFocus()) {
    const RECT focus = Inset(Button.Client, Button.Scale(3));
    DrawFocusRect(DC, &focus);
  }
}

// A ticked box is filled with the highlight colour and carries a tick; an indeterminate one
// shows a small square.
void PaintCheckMark(HDC DC, const TButtonState& Button, const RECT& Box, COLORREF Outline, COLORREF Inside) {
  const COLORREF mark = StyleColor(Button.Enabled ? TStyleColor::Highlight : TStyleColor::DisabledText);
  const int size = Box.right - Box.left;
  if (Button.Check != BST_CHECKED) {
    Fill(DC, Box, Inside);
    Frame(DC, Box, Outline);
    // A box of 13 is inset by 13 / 4 = 3 on each side, which leaves a square of 7.
    if (Button.Check == BST_INDETERMINATE) Fill(DC, Inset(Box, size / 4), mark);
    return;
  }
  Fill(DC, Box, mark);
  // The corners are in thirteenths of the box, whose unscaled size is 13, so the tick grows with
  // the DPI: a box of 13 has them at (3,6), (5,9) and (10,3), one of 26 at exactly twice that.
  const POINT tick[] = {{Box.left + size * 3 / 13, Box.top + size * 6 / 13},
                        {Box.left + size * 5 / 13, Box.top + size * 9 / 13},
                        {Box.left + size * 10 / 13, Box.top + size * 3 / 13}};
  SelectObject(DC, GetStockObject(DC_PEN));
  SetDCPenColor(DC, StyleColor(Button.Enabled ? TStyleColor::HighlightText : TStyleColor::Window));
  // A thick tick as thin ones one pixel apart: no pen of our own to create and free.
  for (int line = 0; line < std::max(2, size / 6); ++line) {
    // Each pass draws the whole tick one pixel lower. The number of passes is a sixth of the box
    // but at least 2: a box of 13 gets 2, one of 26 gets 4.
    POINT shifted[std::size(tick)];
    std::transform(std::begin(tick), std::end(tick), shifted, [&](POINT p) { return POINT{p.x, p.y + line}; });
    Polyline(DC, shifted, static_cast<int>(std::size(shifted)));
  }
}

void PaintRadioMark(HDC DC, const TButtonState& Button, const RECT& Box, COLORREF Outline, COLORREF Inside) {
  const COLORREF mark = StyleColor(Button.Enabled ? TStyleColor::Highlight : TStyleColor::DisabledText);
  const bool checked = Button.Check == BST_CHECKED;
  Circle(DC, Box, checked ? mark : Outline, Inside);
  // The dot leaves 3/13 of the box free on each side: 3 pixels in a box of 13, so the dot is 7
  // wide.
  if (checked) Circle(DC, Inset(Box, (Box.right - Box.left) * 3 / 13), mark, mark);
}

void PaintCheckBox(HDC DC, const TButtonState& Button, TButtonKind Kind) {
  // The whole client area is filled first, because WM_ERASEBKGND is answered without erasing and
  // old pixels would otherwise show around the box and the caption.
  Fill(DC, Button.Client, StyleColor(TStyleColor::Window));
  const int size = Button.Scale(13);
  // Centred vertically: in a client area from 0 to 17, a box of 13 starts at (0 + 17 - 13) / 2 = 2
  // and ends at 15.
  const int top = (Button.Client.top + Button.Client.bottom - size) / 2;
  const RECT box{Button.Client.left, top, Button.Client.left + size, top + size};
  const COLORREF outline = StyleColor(!Button.Enabled                  ? TStyleColor::DisabledText
                                      : Button.Hot || Button.Pressed ? TStyleColor::Highlight
                                                                     : TStyleColor::Border);
  const COLORREF inside = StyleColor(Button.Enabled ? TStyleColor::Field : TStyleColor::Window);
  if (Kind == TButtonKind::Radio) {
    PaintRadioMark(DC, Button, box, outline, inside);
  } else {
    PaintCheckMark(DC, Button, box, outline, inside);
  }

  if (Button.Text.empty()) return;
  const RECT area{box.right + Button.Scale(5), Button.Client.top, Button.Client.right, Button.Client.bottom};
  RECT text = PlaceCaption(DC, Button, area, DT_LEFT);
  DrawCaption(DC, Button, text, DT_LEFT,
              StyleColor(Button.Enabled ? TStyleColor::WindowText : TStyleColor::DisabledText));
  if (Button.ShowsFocus()) {
    // One pixel of air around the caption, then cut back to the client area: for a caption as tall
    // as the button, the lines above and below would otherwise fall outside and be clipped away.
    InflateRect(&text, 1, 1);
    IntersectRect(&text, &text, &Button.Client);
    DrawFocusRect(DC, &text);
  }
}

// The grouped controls are the group box's siblings, above or below it: the inside is
// painted around them.
void ExcludeSiblings(HDC DC, HWND GroupBox) {
  for (HWND sibling = GetWindow(GroupBox, GW_HWNDFIRST); sibling != nullptr;
       sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    // Hidden siblings are not excluded, as they draw nothing and would leave holes in the group
    // box.
    if (sibling == GroupBox || IsWindowVisible(sibling) == FALSE) continue;
    RECT bounds{};
    GetWindowRect(sibling, &bounds);
    // The bounds come in screen coordinates, while the clip region needs those of the group box's
    // client area. The rectangle is converted as two points, its top left and bottom right
    // corners.
    MapWindowPoints(nullptr, GroupBox, reinterpret_cast<POINT*>(&bounds), 2);
    ExcludeClipRect(DC, bounds.left, bounds.top, bounds.right, bounds.bottom);
  }
}

void PaintGroupBox(HWND GroupBox, HDC DC, const TButtonState& Button) {
  // Has to precede the first fill: the clip region then keeps both the background and the frame
  // off the visible siblings.
  ExcludeSiblings(DC, GroupBox);
  Fill(DC, Button.Client, StyleColor(TStyleColor::Window));
  TEXTMETRICW metrics{};
  GetTextMetricsW(DC, &metrics);
  RECT frame = Button.Client;
  // Half a text line down, so that the frame's top line runs through the middle of the caption:
  // with a text height of 16 the frame starts at 8 and the caption's area covers 0 to 16. The
  // metrics belong to the font PaintButton has selected.
  frame.top += metrics.tmHeight / 2;
  Frame(DC, frame, StyleColor(TStyleColor::Border));
  if (Button.Text.empty()) return;

  const int indent = Button.Scale(8), gap = Button.Scale(2);
  const RECT area{Button.Client.left + indent, Button.Client.top, Button.Client.right - indent,
                  Button.Client.top + metrics.tmHeight};
  const RECT text = PlaceCaption(DC, Button, area, DT_LEFT);
  // The frame's top line stops short of the caption.
  const RECT behind{text.left - gap, text.top, text.right + gap, text.bottom};
  Fill(DC, behind, StyleColor(TStyleColor::Window));
  DrawCaption(DC, Button, text, DT_LEFT,
              StyleColor(Button.Enabled ? TStyleColor::WindowText : TStyleColor::DisabledText));
}

void PaintButton(HWND Button, HDC DC, TButtonKind Kind, bool IsHot) {
  const TButtonState state = StateOf(Button, IsHot);
  // Stands before the first change to the DC, so that the font, the colours and also the clip
  // region cut by ExcludeSiblings are undone on leaving, even by an exception.
  TSavedDC saved(DC);
  // WM_GETFONT answers null when a control uses the system font, hence the stock font in that
  // case.
  const auto font = reinterpret_cast<HFONT>(SendMessageW(Button, WM_GETFONT, 0, 0));
  SelectObject(DC, font != nullptr ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  // Otherwise DrawTextW would lay the DC's background colour behind the letters, over the face
  // just painted.
  SetBkMode(DC, TRANSPARENT);
  switch (Kind) {
    case TButtonKind::Push:
      PaintPushButton(DC, state);
      break;
    case TButtonKind::CheckBox:
    case TButtonKind::Radio:
      PaintCheckBox(DC, state, Kind);
      break;
    case TButtonKind::GroupBox:
      PaintGroupBox(Button, DC, state);
      break;
    case TButtonKind::Other:
      break;
  }
}

// The native button repaints itself after these (some versions straight onto the screen);
// our paint must follow.
bool ChangesTheLook(UINT Message) {
  switch (Message) {
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case BM_SETSTYLE:
      return true;
    default:
      return false;
  }
}

// Declared ahead because the two need each other: SetHot installs this procedure, and the
// procedure calls SetHot.
LRESULT CALLBACK PaletteButtonProc(HWND Window, UINT Message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR RefData);

void SetHot(HWND Button, bool IsHot) {
  if (IsHot) {
    // A tracking request yields a single WM_MOUSELEAVE and then lapses, so it is made again each
    // time the button becomes hot. Without it nothing would tell that the pointer has left, and
    // the button would stay hot.
    TRACKMOUSEEVENT track{.cbSize = sizeof track, .dwFlags = TME_LEAVE, .hwndTrack = Button, .dwHoverTime = 0};
    TrackMouseEvent(&track);
  }
  SetWindowSubclass(Button, PaletteButtonProc, PaletteSubclassId, IsHot ? Hot : NotHot);
  InvalidateRect(Button, nullptr, FALSE);
}

LRESULT CALLBACK PaletteButtonProc(HWND Window, UINT Message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR RefData) {
  const bool isHot = RefData == Hot;
  switch (Message) {
    case WM_PAINT:
    case WM_PRINTCLIENT:
    case WM_ERASEBKGND: {
      const TButtonKind kind = KindOf(Window);
      if (kind == TButtonKind::Other) break;  // its style changed to one we leave alone
      if (Message == WM_ERASEBKGND) return 1;  // the paint covers the whole button
      // Under the barrier: an error while painting is shown, never unwound through the system.
      Guarded([&] {
        // WM_PRINTCLIENT brings the caller's DC in wParam. BeginPaint belongs to WM_PAINT alone,
        // where it also validates the area; without that the system would go on sending WM_PAINT.
        if (Message == WM_PRINTCLIENT) {
          PaintButton(Window, reinterpret_cast<HDC>(wParam), kind, isHot);
        } else {
          const TPaintDC paint(Window);
          PaintButton(Window, paint.Get(), kind, isHot);
        }
      });
      return 0;
    }
    case WM_MOUSEMOVE:
      // Only the first move over the button changes anything; later ones find it hot already and
      // cause no repaint.
      if (!isHot) SetHot(Window, true);
      break;
    case WM_MOUSELEAVE:
      SetHot(Window, false);
      break;
    case WM_NCDESTROY:
      // A subclass has to be removed before its window is gone, and this is the window's last
      // message. DefSubclassProc below still passes it on to the native button.
      RemoveWindowSubclass(Window, PaletteButtonProc, PaletteSubclassId);
      break;
    default:
      break;
  }
  const LRESULT result = DefSubclassProc(Window, Message, wParam, lParam);
  if (ChangesTheLook(Message)) InvalidateRect(Window, nullptr, FALSE);
  return result;
}

}  // namespace

// Neither branch invalidates the button, so a changed look appears with its next paint. Removing a
// subclass that is not installed merely fails, which makes a repeated false harmless.
void SetButtonPalettePainting(HWND Button, bool Paint) {
  if (!Paint) {
    RemoveWindowSubclass(Button, PaletteButtonProc, PaletteSubclassId);
    return;
  }
  // Subclassing again with the same id only resets the reference data; the next mouse move
  // makes the button hot again.
  if (KindOf(Button) != TButtonKind::Other) SetWindowSubclass(Button, PaletteButtonProc, PaletteSubclassId, NotHot);
}
