#include "forms/LinkLabel.h"

#include <windowsx.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

#include "forms/Dpi.h"
#include "forms/FormStyle.h"
#include "platform/win32/WideText.h"

namespace {

// ---- markup ----

constexpr std::pair<std::u16string_view, char16_t> Entities[] = {
    {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&quot;", u'"'}};

bool IsBlank(char16_t Character) {
  return Character == u' ' || Character == u'\t' || Character == u'\r' || Character == u'\n';
}

bool EqualNoCase(std::u16string_view Left, std::u16string_view Right) {
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  return std::ranges::equal(Left, Right, {}, lower, lower);
}

bool StartsWithNoCase(std::u16string_view Text, std::u16string_view Prefix) {
  return Text.size() >= Prefix.size() && EqualNoCase(Text.substr(0, Prefix.size()), Prefix);
}

// Appends the character at Text's start, or the one its entity stands for, to Out; gives
// how much of Text that took. "\r" is dropped: "\n" alone breaks a line.
std::size_t AppendCharacter(std::u16string_view Text, std::u16string& Out) {
  for (const auto& [entity, character] : Entities) {
    if (Text.starts_with(entity)) {
      Out += character;
      return entity.size();
    }
  }
  if (Text.front() != u'\r') Out += Text.front();
  return 1;
}

std::u16string Decoded(std::u16string_view Text) {
  std::u16string decoded;
  while (!Text.empty()) Text.remove_prefix(AppendCharacter(Text, decoded));
  return decoded;
}

// The href value among a tag's attributes, quoted or bare; empty without one.
std::u16string HrefOf(std::u16string_view Attributes) {
  std::size_t i = 0;
  const auto skipBlanks = [&] {
    while (i < Attributes.size() && IsBlank(Attributes[i])) ++i;
  };
  const auto readUntil = [&](auto End) {
    const std::size_t start = i;
    while (i < Attributes.size() && !End(Attributes[i])) ++i;
    return Attributes.substr(start, i - start);
  };
  for (skipBlanks(); i < Attributes.size(); skipBlanks()) {
    const auto name = readUntil([](char16_t c) { return IsBlank(c) || c == u'='; });
    skipBlanks();
    std::u16string_view value;
    if (i < Attributes.size() && Attributes[i] == u'=') {
      ++i;
      skipBlanks();
      if (i < Attributes.size() && (Attributes[i] == u'"' || Attributes[i] == u'\'')) {
        const char16_t quote = Attributes[i++];
        value = readUntil([quote](char16_t c) { return c == quote; });
        ++i;
      } else {
        value = readUntil(IsBlank);
      }
    }
    if (EqualNoCase(name, u"href")) return Decoded(value);
  }
  return {};
}

struct TTag {
  std::size_t Length = 0;
  bool Opening = false;
  std::u16string Url;
};

// The "<a …>" or "</a>" at Text's start.
std::optional<TTag> ReadTag(std::u16string_view Text) {
  if (StartsWithNoCase(Text, u"</a>")) return TTag{.Length = 4, .Opening = false, .Url = {}};
  if (!StartsWithNoCase(Text, u"<a") || Text.size() < 3 || (Text[2] != u'>' && !IsBlank(Text[2]))) {
    return std::nullopt;
  }
  // An address may hold a ">": the tag ends at the first one outside quotes.
  char16_t quote = 0;
  for (std::size_t i = 2; i < Text.size(); ++i) {
    if (quote != 0) {
      if (Text[i] == quote) quote = 0;
    } else if (Text[i] == u'"' || Text[i] == u'\'') {
      quote = Text[i];
    } else if (Text[i] == u'>') {
      return TTag{.Length = i + 1, .Opening = true, .Url = HrefOf(Text.substr(2, i - 2))};
    }
  }
  return std::nullopt;
}

// ---- wrapping ----

struct TLineSpan {
  std::size_t Start = 0, End = 0;
};

// Appends the lines of the paragraph [Begin, End) of Text.
void BreakParagraph(std::u16string_view Text, std::size_t Begin, std::size_t End, int Width,
                    const TTextMeasure& Measure, std::vector<TLineSpan>& Lines) {
  std::size_t lineStart = Begin, lineEnd = Begin;
  const auto fits = [&](std::size_t To) { return Measure(Text.substr(lineStart, To - lineStart)) <= Width; };
  while (true) {
    const std::size_t wordStart = std::min(Text.find_first_not_of(u' ', lineEnd), End);
    if (wordStart == End) break;
    const std::size_t wordEnd = std::min(Text.find(u' ', wordStart), End);
    const bool alone = lineEnd == lineStart;
    // A word of one character stays whole, however narrow the line.
    if (fits(wordEnd) || (alone && wordEnd == wordStart + 1)) {
      lineEnd = wordEnd;
    } else if (!alone) {
      Lines.push_back({lineStart, lineEnd});
      lineStart = lineEnd = wordStart;
    } else {
      // Alone on its line and still too wide: as much of it as fits, one character at least.
      std::size_t cut = wordStart + 1;
      while (cut + 1 < wordEnd && fits(cut + 1)) ++cut;
      Lines.push_back({lineStart, cut});
      lineStart = lineEnd = cut;
    }
  }
  Lines.push_back({lineStart, lineEnd});
}

std::vector<TLineSpan> BreakLines(std::u16string_view Text, int Width, const TTextMeasure& Measure) {
  std::vector<TLineSpan> lines;
  for (std::size_t begin = 0;;) {
    const std::size_t end = std::min(Text.find(u'\n', begin), Text.size());
    BreakParagraph(Text, begin, end, Width, Measure, lines);
    if (end == Text.size()) return lines;
    begin = end + 1;
  }
}

// The link at Position (-1: none) and where the stretch of that kind starting there ends.
std::pair<int, std::size_t> StretchAt(const std::vector<TLinkText::TLink>& Links, std::size_t Position) {
  std::size_t end = std::u16string::npos;
  for (std::size_t i = 0; i < Links.size(); ++i) {
    if (Links[i].Start <= Position && Position < Links[i].End) return {static_cast<int>(i), Links[i].End};
    if (Links[i].Start > Position) end = std::min(end, Links[i].Start);
  }
  return {-1, end};
}

// ---- drawing ----

// A GDI object selected into a device context for this object's lifetime.
class TSelection {
public:
  TSelection(HDC DC, HGDIOBJ Object) : FDC(DC), FPrevious(SelectObject(DC, Object)) {}
  ~TSelection() { SelectObject(FDC, FPrevious); }
  TSelection(const TSelection&) = delete;
  TSelection& operator=(const TSelection&) = delete;

private:
  HDC FDC;
  HGDIOBJ FPrevious;
};

TFont UnderlinedFont(HFONT Font) {
  LOGFONTW font{};
  GetObjectW(Font, sizeof font, &font);
  font.lfUnderline = TRUE;
  return TFont(CreateFontIndirectW(&font));
}

// Measured with the font selected into DC; an underline changes no width.
TLinkTextLayout LayOutIn(HDC DC, const TLinkText& Text, int Width) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(DC, &metrics);
  return LayOutLinkText(Text, Width, metrics.tmHeight, [DC](std::u16string_view Part) {
    const std::wstring wide = ToWide(Part);
    SIZE size{};
    GetTextExtentPoint32W(DC, wide.c_str(), static_cast<int>(wide.size()), &size);
    return static_cast<int>(size.cx);
  });
}

// Each character's advance as measured. Wine may draw glyphs closer or wider apart than it
// measures them; drawn with these, the text keeps to the layout and its pieces join up.
std::vector<INT> Advances(HDC DC, const std::wstring& Text) {
  std::vector<INT> ends(Text.size());
  SIZE size{};
  GetTextExtentExPointW(DC, Text.c_str(), static_cast<int>(Text.size()), 0, nullptr, ends.data(), &size);
  std::adjacent_difference(ends.begin(), ends.end(), ends.begin());
  return ends;
}

POINT PointOf(LPARAM Point) { return {GET_X_LPARAM(Point), GET_Y_LPARAM(Point)}; }

}  // namespace

// ---- the layout ----

TLinkText ParseLinkMarkup(std::u16string_view Markup) {
  TLinkText result;
  bool open = false;
  const auto closeLink = [&] {
    if (open) result.Links.back().End = result.Text.size();
    open = false;
  };
  while (!Markup.empty()) {
    if (const auto tag = Markup.front() == u'<' ? ReadTag(Markup) : std::nullopt) {
      closeLink();
      if (tag->Opening) {
        result.Links.push_back({.Start = result.Text.size(), .End = result.Text.size(), .Url = tag->Url});
        open = true;
      }
      Markup.remove_prefix(tag->Length);
    } else {
      Markup.remove_prefix(AppendCharacter(Markup, result.Text));
    }
  }
  closeLink();
  return result;
}

int TLinkTextLayout::LinkAt(POINT Point) const {
  for (const TLinkTextPiece& piece : Pieces) {
    if (piece.Link >= 0 && PtInRect(&piece.Box, Point)) return piece.Link;
  }
  return -1;
}

TLinkTextLayout LayOutLinkText(const TLinkText& Text, int Width, int LineHeight, const TTextMeasure& Measure) {
  const std::u16string_view text = Text.Text;
  const std::vector<TLineSpan> lines = BreakLines(text, Width, Measure);
  TLinkTextLayout layout{.Height = static_cast<int>(lines.size()) * LineHeight, .Pieces = {}};
  int top = 0;
  for (const TLineSpan& line : lines) {
    const auto x = [&](std::size_t Position) { return Measure(text.substr(line.Start, Position - line.Start)); };
    for (std::size_t start = line.Start; start < line.End;) {
      const auto [link, stretchEnd] = StretchAt(Text.Links, start);
      const std::size_t end = std::min(stretchEnd, line.End);
      layout.Pieces.push_back({start, end, link, {x(start), top, x(end), top + LineHeight}});
      start = end;
    }
    top += LineHeight;
  }
  return layout;
}

// ---- the control ----

TLinkLabel::TLinkLabel(TForm& Form, const TLinkLabelArgs& Args)
    : TCustomControl(Form, {.Bounds = Args.Bounds, .Text = Args.Text, .Parent = Args.Parent}), FTabStop(Args.TabStop) {
  UpdateTabStop(Args.Text);
}

int TLinkLabel::IdealHeight(int Width) const {
  const int height = LayOutOnScreen(Parsed(), Scale(Width)).Height;
  // Rounded up: a height rounded down would cut off the last line's lower edge.
  const auto dpi = static_cast<int>(Form().Dpi());
  return (height * static_cast<int>(LayoutDpi) + dpi - 1) / dpi;
}

void TLinkLabel::Paint(HDC DC, const RECT& Client) {
  TCustomControl::Paint(DC, Client);
  const TFont underlined = UnderlinedFont(Form().Font());
  const TSelection font(DC, Form().Font());  // made after the underlined font: deselects it before it goes
  const TLinkText text = Parsed();
  const TLinkTextLayout layout = LayOutIn(DC, text, Client.right);
  SetBkMode(DC, TRANSPARENT);
  const bool enabled = Enabled();
  for (const TLinkTextPiece& piece : layout.Pieces) {
    const bool link = piece.Link >= 0;
    SelectObject(DC, link ? underlined.Get() : Form().Font());
    SetTextColor(DC, StyleColor(!enabled ? TStyleColor::DisabledText
                                         : link ? TStyleColor::Link : TStyleColor::WindowText));
    const std::wstring part = ToWide(std::u16string_view(text.Text).substr(piece.Start, piece.End - piece.Start));
    ExtTextOutW(DC, piece.Box.left, piece.Box.top, 0, nullptr, part.c_str(), static_cast<UINT>(part.size()),
                Advances(DC, part).data());
  }
  if (!Focused()) return;
  for (const TLinkTextPiece& piece : layout.Pieces) {
    if (piece.Link == FFocusedLink) DrawFocusRect(DC, &piece.Box);
  }
}

TLinkTextLayout TLinkLabel::LayOutOnScreen(const TLinkText& Text, int Width) const {
  const TScreenDC screen;
  const TSelection font(screen.Get(), Form().Font());
  return LayOutIn(screen.Get(), Text, Width);
}

int TLinkLabel::LinkAt(POINT ClientPoint) const {
  return LayOutOnScreen(Parsed(), ClientRect().right).LinkAt(ClientPoint);
}

bool TLinkLabel::HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
  if (TCustomControl::HandleMessage(Message, wParam, lParam, Result)) return true;
  bool handled = false;
  switch (Message) {
    case WM_LBUTTONDOWN:
      handled = ButtonDown(PointOf(lParam));
      break;
    case WM_LBUTTONUP:
      handled = ButtonUp(PointOf(lParam));
      break;
    case WM_KEYDOWN:
      handled = KeyDown(wParam, lParam);
      break;
    case WM_GETDLGCODE:
      Result = DialogCode(reinterpret_cast<const MSG*>(lParam));
      return true;
    case WM_SETCURSOR:
      if (LOWORD(lParam) != HTCLIENT) return false;
      SetCursorForPointer();
      Result = TRUE;
      return true;
    case WM_CAPTURECHANGED:
      FPressedLink = -1;
      return false;
    case WM_SETFOCUS:
      // Reached with Tab: at the first link; with Shift+Tab: at the last. Otherwise (a
      // click, the form active again) at the link that had it.
      if (GetKeyState(VK_TAB) < 0) FFocusedLink = GetKeyState(VK_SHIFT) < 0 ? std::max(LinkCount() - 1, 0) : 0;
      Invalidate();
      return false;
    case WM_SETTEXT:
      UpdateTabStop(lParam != 0 ? FromWide(reinterpret_cast<const wchar_t*>(lParam)) : std::u16string());
      FFocusedLink = 0;
      Invalidate();
      return false;
    case WM_KILLFOCUS:
    case WM_SIZE:  // the lines wrap anew
      Invalidate();
      return false;
    default:
      return false;
  }
  if (handled) Result = 0;
  return handled;
}

int TLinkLabel::NextLink(bool Backward) const {
  const int next = FFocusedLink + (Backward ? -1 : 1);
  return next >= 0 && next < LinkCount() ? next : -1;
}

LRESULT TLinkLabel::DialogCode(const MSG* Message) const {
  if (Message == nullptr || !Focused()) return 0;
  // Enter is the focused link's, not the form's default button's.
  if (Message->wParam == VK_RETURN && (Message->message == WM_KEYDOWN || Message->message == WM_CHAR)) {
    return DLGC_WANTALLKEYS;
  }
  // Tab moves through the links before it leaves the control.
  if (Message->message == WM_KEYDOWN && Message->wParam == VK_TAB && NextLink(GetKeyState(VK_SHIFT) < 0) >= 0) {
    return DLGC_WANTTAB;
  }
  return 0;
}

bool TLinkLabel::KeyDown(WPARAM Key, LPARAM Flags) {
  if (Key == VK_TAB) {
    const int next = NextLink(GetKeyState(VK_SHIFT) < 0);
    if (next < 0) return false;
    FocusLink(next);
    return true;
  }
  constexpr LPARAM Repeated = 1 << 30;  // a key held down clicks once
  if ((Key != VK_RETURN && Key != VK_SPACE) || (Flags & Repeated) != 0 || FFocusedLink >= LinkCount()) return false;
  Click(FFocusedLink);
  return true;
}

bool TLinkLabel::ButtonDown(POINT Point) {
  const int link = LinkAt(Point);
  if (link < 0) return false;
  if ((GetWindowLongW(Handle(), GWL_STYLE) & WS_TABSTOP) != 0) SetFocus();
  FocusLink(link);
  FPressedLink = link;
  SetCapture(Handle());  // the button may come up outside the control
  return true;
}

bool TLinkLabel::ButtonUp(POINT Point) {
  const int pressed = std::exchange(FPressedLink, -1);
  if (pressed < 0) return false;
  ReleaseCapture();
  if (LinkAt(Point) == pressed) Click(pressed);
  return true;
}

void TLinkLabel::SetCursorForPointer() const {
  POINT point{};
  GetCursorPos(&point);
  ScreenToClient(Handle(), &point);
  ::SetCursor(LoadCursorW(nullptr, LinkAt(point) >= 0 ? IDC_HAND : IDC_ARROW));
}

// Tab stops only where there is a link to stop at.
void TLinkLabel::UpdateTabStop(std::u16string_view Markup) {
  const bool stop = FTabStop && !ParseLinkMarkup(Markup).Links.empty();
  const auto style = static_cast<DWORD>(GetWindowLongW(Handle(), GWL_STYLE));
  SetWindowLongW(Handle(), GWL_STYLE, static_cast<LONG>(stop ? style | WS_TABSTOP : style & ~DWORD{WS_TABSTOP}));
}

void TLinkLabel::FocusLink(int Link) {
  FFocusedLink = Link;
  Invalidate();
}

void TLinkLabel::Click(int Link) {
  // Last: the handler may close the form and take the control with it.
  if (OnClick) OnClick(Link, Parsed().Links.at(static_cast<std::size_t>(Link)).Url);
}
