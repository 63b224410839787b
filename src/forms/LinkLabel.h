#pragma once
// A text with links, painted by the control itself in the style's colours: "<a>" marks a
// link, "<a href=\"…\">" gives it an address; "&amp;", "&lt;", "&gt;" and "&quot;" stand
// for their characters. Clicking a link or pressing Enter or Space on the focused link
// raises OnClick; opening anything is the owner's business.
#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/Controls.h"

// ---- the layout, apart from any window ----

// The text without its markup, and the stretches of it that are links, in markup order.
struct TLinkText {
  struct TLink {
    std::size_t Start = 0, End = 0;  // in Text
    std::u16string Url;              // empty without href
    bool operator==(const TLink&) const = default;
  };
  std::u16string Text;
  std::vector<TLink> Links;
};

// "<a …>" opens a link (ending one still open), "</a>" closes it; a link left open runs to
// the end. Any other "<" is text. "\r" is dropped, "\n" breaks the line.
TLinkText ParseLinkMarkup(std::u16string_view Markup);

// A stretch of one line that is all plain text or all one link, where it is drawn.
struct TLinkTextPiece {
  std::size_t Start = 0, End = 0;  // in TLinkText::Text
  int Link = -1;                   // index in TLinkText::Links; -1: plain text
  RECT Box{};
};

struct TLinkTextLayout {
  int Height = 0;
  std::vector<TLinkTextPiece> Pieces;
  // The link drawn at that point, or -1.
  int LinkAt(POINT Point) const;
};

// The width of a text drawn on one line.
using TTextMeasure = std::function<int(std::u16string_view Text)>;

// Word-wrapped to Width: lines break at spaces, a word wider than a line anywhere.
TLinkTextLayout LayOutLinkText(const TLinkText& Text, int Width, int LineHeight, const TTextMeasure& Measure);

// ---- the control ----

struct TLinkLabelArgs {
  TBounds Bounds{};
  std::u16string Text{};
  bool TabStop = true;  // Tab stops at each link
  TControl* Parent = nullptr;
};

class TLinkLabel : public TCustomControl {
public:
  TLinkLabel(TForm& Form, const TLinkLabelArgs& Args);

  // The height the text needs when wrapped at that width; both at 96 DPI.
  int IdealHeight(int Width) const;

  // The link's position among the text's links (from 0) and its address (empty without one).
  std::function<void(int LinkIndex, const std::u16string& Url)> OnClick;

private:
  void Paint(HDC DC, const RECT& Client) override;
  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;

  TLinkText Parsed() const { return ParseLinkMarkup(Text()); }
  int LinkCount() const { return static_cast<int>(Parsed().Links.size()); }
  TLinkTextLayout LayOutOnScreen(const TLinkText& Text, int Width) const;
  int LinkAt(POINT ClientPoint) const;
  // The link after (or before) the focused one, or -1.
  int NextLink(bool Backward) const;
  LRESULT DialogCode(const MSG* Message) const;
  bool KeyDown(WPARAM Key, LPARAM Flags);
  bool ButtonDown(POINT Point);
  bool ButtonUp(POINT Point);
  void SetCursorForPointer() const;
  void FocusLink(int Link);
  void Click(int Link);
  void UpdateTabStop(std::u16string_view Markup);

  bool FTabStop;
  int FFocusedLink = 0;
  int FPressedLink = -1;
};
