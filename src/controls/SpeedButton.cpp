/*
 * Turns mouse, keyboard and dialog messages into clicks and into the state the button is drawn
 * from. HandleMessage keeps the flags for a held mouse button and a held Space and invalidates the
 * window when they change; Paint reads them back through Pressed. A mouse release inside, Space
 * let go, Enter and BM_CLICK all end in Click, which latches first and then runs OnClick. No list
 * of a group is kept: when a button goes down, its siblings under the same parent window are
 * searched.
 */
#include "controls/SpeedButton.h"

#include <uxtheme.h>
#include <windowsx.h>

#include "controls/ButtonAccessible.h"
#include "forms/FormStyle.h"
#include "forms/ScopedWin.h"
#include "platform/win32/WideText.h"

// WS_GROUP starts a new dialog group at each Tab stop, so the arrow keys do not walk from one such
// button to another.
TSpeedButton::TSpeedButton(TForm& Form, const TSpeedButtonArgs& Args)
    : TCustomControl(Form, {.Style = Args.TabStop ? WS_TABSTOP | WS_GROUP : 0u, .Bounds = Args.Bounds, .Parent = Args.Parent}),
      FGroupIndex(Args.GroupIndex),
      FAllowAllUp(Args.AllowAllUp),
      FFlat(Args.Flat) {
  if (!Args.Hint.empty()) SetHint(Args.Hint);
}

void TSpeedButton::SetHint(std::u16string_view Hint) {
  TControl::SetHint(Hint);
  FHint = Hint;
  UpdateName();
}

void TSpeedButton::SetTitleText(std::u16string_view Title) {
  FTitle = Title;
  UpdateName();
}

void TSpeedButton::UpdateName() {
  // A text given with SetText (an access key's) names the button itself: left alone.
  const std::u16string current = Text();
  // The window text counts as ours while it equals what was set here last. With FName "Copy" and
  // the text "Copy", a new title replaces it; with the text "&Copy" nothing changes. An emptied
  // text is taken over again.
  if (!current.empty() && current != FName) return;
  FName = FTitle.empty() ? FHint : FTitle;
  SetWindowTextW(Handle(), ToWide(FName).c_str());
}

LRESULT TSpeedButton::AccessibleObject(WPARAM wParam, LPARAM lParam) const {
  // Object ids are negative 32-bit values, so lParam is cut to a LONG before comparing; its upper
  // half may not be sign-extended in a 64-bit process.
  if (static_cast<LONG>(lParam) != OBJID_CLIENT) return DefWindowProcW(Handle(), WM_GETOBJECT, wParam, lParam);
  IAccessible* accessible = CreateButtonAccessible(Handle());
  if (accessible == nullptr) return DefWindowProcW(Handle(), WM_GETOBJECT, wParam, lParam);
  const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, accessible);
  // LresultFromObject holds a reference of its own, so the one obtained here is given back.
  accessible->Release();
  return result;
}

void TSpeedButton::Click() {
  // SetDown may refuse to let a down button up; OnClick runs all the same.
  if (FGroupIndex != 0) SetDown(!FDown);
  if (OnClick) OnClick();  // last: the handler may close the form and take the button with it
}

void TSpeedButton::SetDown(bool Value) {
  if (FGroupIndex == 0) Value = false;
  // After the first test, a button that is down can only be asked to go up, which needs
  // FAllowAllUp.
  if (Value == FDown || (FDown && !FAllowAllUp)) return;
  FDown = Value;
  Invalidate();
  if (FDown) ReleaseGroup();
}

void TSpeedButton::ReleaseGroup() {
  for (HWND sibling = GetWindow(GetParent(Handle()), GW_CHILD); sibling != nullptr;
       sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    // Siblings can be windows of any kind; those that are no speed button come out null and are
    // skipped.
    auto* other = dynamic_cast<TSpeedButton*>(TControl::FromHandle(sibling));
    if (other == nullptr || other == this || other->FGroupIndex != FGroupIndex || !other->FDown) continue;
    // Set directly: SetDown would refuse to raise a down button without AllowAllUp, and two of the
    // group would stay down.
    other->FDown = false;
    other->Invalidate();
  }
}

void TSpeedButton::Paint(HDC DC, const RECT& Client) {
  PaintBackground(DC);
  // Pressed comes first, so a latched button stays sunken under the pointer.
  if (Pressed()) {
    DrawEdge(DC, Client, TEdge::Sunken);
  } else if (Hovered() && Enabled()) {
    DrawEdge(DC, Client, TEdge::Raised);
  } else if (!FFlat) {
    DrawEdge(DC, Client, TEdge::Flat);
  }
  if (Focused()) {
    // Inverted dots show on the palettes' colours as on the system's.
    RECT focus = Client;
    InflateRect(&focus, -Scale(2), -Scale(2));
    DrawFocusRect(DC, &focus);
  }
}

void TSpeedButton::PaintBackground(HDC DC) const {
  // The parent erases and prints its client area into DC, shifted to the button's place;
  // forms, panels and list views all answer that.
  DrawThemeParentBackground(Handle(), DC, nullptr);
}

void TSpeedButton::DrawEdge(HDC DC, const RECT& Client, TEdge Edge) {
  RECT frame = Client;
  if (CurrentFormStyle().Native) {
    switch (Edge) {
      case TEdge::Flat: ::DrawEdge(DC, &frame, BDR_RAISEDOUTER, BF_RECT | BF_FLAT); break;
      case TEdge::Raised: ::DrawEdge(DC, &frame, EDGE_RAISED, BF_RECT); break;
      case TEdge::Sunken: ::DrawEdge(DC, &frame, EDGE_SUNKEN, BF_RECT); break;
    }
    return;
  }
  // The system's edges are drawn in the system's colours, which a palette replaces.
  if (Edge != TEdge::Flat) {
    // Flat gets no fill, so the parent's content stays visible inside its border.
    const TBrush fill(CreateSolidBrush(StyleColor(Edge == TEdge::Raised ? TStyleColor::Hot : TStyleColor::Highlight)));
    FillRect(DC, &frame, fill.Get());
  }
  const TBrush border(CreateSolidBrush(StyleColor(TStyleColor::Border)));
  FrameRect(DC, &frame, border.Get());
}

bool TSpeedButton::Inside(LPARAM Point) const {
  // While the mouse is captured the pointer can be left of or above the button. These macros keep
  // the sign: -5 stays -5, where LOWORD would give 65531.
  const POINT point{GET_X_LPARAM(Point), GET_Y_LPARAM(Point)};
  const RECT client = ClientRect();
  return PtInRect(&client, point) != FALSE;
}

bool TSpeedButton::Key(UINT Message, WPARAM Key) {
  if (Key == VK_RETURN && Message == WM_KEYDOWN) {
    Click();
    return true;
  }
  if (Key != VK_SPACE) return false;
  if (Message == WM_KEYDOWN) {
    FSpaceDown = true;
    Invalidate();
  } else if (FSpaceDown) {
    // Only a Space pressed here clicks; one pressed in another control and released here is
    // consumed without a click.
    FSpaceDown = false;
    Invalidate();
    Click();
  }
  return true;
}

bool TSpeedButton::HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
  if (TCustomControl::HandleMessage(Message, wParam, lParam, Result)) return true;
  switch (Message) {
    case WM_GETDLGCODE: {
      // A button to the dialog keyboard (its access key clicks it), which leaves it Enter.
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      // The query may come without a message. Only Enter is claimed, so Tab and Esc still work the
      // dialog.
      const bool enter = key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_RETURN;
      Result = DLGC_BUTTON | (enter ? DLGC_WANTMESSAGE : 0);
      return true;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (!Key(Message, wParam)) return false;
      Result = 0;
      return true;
    case BM_CLICK:
      Click();
      Result = 0;
      return true;
    case WM_GETOBJECT:
      Result = AccessibleObject(wParam, lParam);
      return true;
    case WM_SETFOCUS:
      Invalidate();
      return false;
    case WM_KILLFOCUS:
      if (FSpaceDown) FSpaceDown = false;  // no click for a Space released elsewhere
      Invalidate();
      return false;
    case WM_LBUTTONDOWN:
      SetCapture(Handle());  // the release may come outside the button
      FMouseDown = true;
      FMouseInside = true;
      Invalidate();
      Result = 0;
      return true;
    case WM_MOUSEMOVE:
      // Repaints only when the pointer crosses the button's edge, not on every move.
      if (FMouseDown && Inside(lParam) != FMouseInside) {
        FMouseInside = !FMouseInside;
        Invalidate();
      }
      return false;
    case WM_LBUTTONUP: {
      if (!FMouseDown) return false;
      const bool click = Inside(lParam);
      // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that case would
      // otherwise take this release for a lost capture.
      FMouseDown = false;
      ReleaseCapture();
      Invalidate();
      if (click) Click();
      Result = 0;
      return true;
    }
    case WM_CAPTURECHANGED:
      if (FMouseDown) {  // taken away (a menu, another window): no click
        FMouseDown = false;
        Invalidate();
      }
      return false;
    default:
      return false;
  }
}
