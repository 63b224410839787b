// The visual styles on real windows: switching by name, the colour answers for statics,
// edits and dialogs, buttons painted in the palette while they keep working as native
// ones, list colours, the image buttons' title colour, and the way back to the native look.
// (Wine cannot switch high contrast on; the rule itself is tested with the style table.)
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ClientSnapshot.h"
#include "resources/win32/ImageResource.h"
#include "ui/StyleTable.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/FormStyle.h"
#include "forms/ScopedWin.h"

namespace {

// Palettes hold 0xRRGGBB and a COLORREF holds 0x00BBGGRR, so red and blue change places: 0x112233
// becomes 0x332211.
COLORREF ToColorRef(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// A mistyped name throws and so fails the test that used it, instead of letting it go on with a
// null pointer.
const TPalette& Palette(std::u16string_view name) {
  const TPalette* palette = FindPalette(name);
  if (palette == nullptr) throw std::invalid_argument("no such palette");
  return *palette;
}

// Every test leaves the system style in force: the other tests of the program assume it.
class FormStyle : public testing::Test {
protected:
  void SetUp() override {
    // The list view class must be registered before a TStyleForm is built, or creating lvwItems
    // would yield a null window.
    const INITCOMMONCONTROLSEX classes{.dwSize = sizeof classes, .dwICC = ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
  }
  // This runs even when an assertion has cut the test short, and after the test's own form has
  // been destroyed.
  void TearDown() override { TrySetStyle(SystemStyleName); }
};

// A child window the test makes itself, for the controls the forms layer has no class for.
TOwnedWindow Child(const TForm& form, const wchar_t* className, DWORD style, int top) {
  // Positions are given in design units and scaled by the form. The form's window must already
  // exist, which holds for the members of TStyleForm because its base class is constructed first.
  return TOwnedWindow(CreateWindowExW(0, className, L"text", WS_CHILD | WS_VISIBLE | style, form.Scale(8),
                                      form.Scale(top), form.Scale(150), form.Scale(20), form.Handle(), nullptr,
                                      GetModuleHandleW(nullptr), nullptr));
}

class TStyleForm : public TForm {
public:
  TStyleForm() : TForm({.Caption = u"Styles", .ClientSize = {240, 260}}) {
    cbxOption.OnClick = [this] { ++OptionClicks; };
  }

  TCheckBox cbxOption{*this, {.Bounds = {8, 8, 200, 17}, .Text = u"&Option"}};
  TRadioButton rbFirst{*this, {.Bounds = {8, 30, 200, 17}, .Text = u"First", .GroupStart = true}};
  TButton btnApply{*this, {.Bounds = {8, 52, 75, 25}, .Text = u"Apply"}};
  TLabel lblName{*this, {.Bounds = {8, 84, 200, 14}, .Text = u"Name"}};
  TLabel lblDisabled{*this, {.Bounds = {8, 100, 200, 14}, .Text = u"Disabled"}};
  TOwnedWindow edtName = Child(*this, WC_EDITW, 0, 120);
  TOwnedWindow edtReadOnly = Child(*this, WC_EDITW, ES_READONLY, 144);
  TOwnedWindow lstItems = Child(*this, WC_LISTBOXW, 0, 168);
  TOwnedWindow lvwItems = Child(*this, WC_LISTVIEWW, LVS_REPORT, 200);
  int OptionClicks = 0;
};

TEST_F(FormStyle, AnUnknownNameChangesNothing) {
  // Starting from a palette instead of the system style lets the test notice an unknown name that
  // falls back to the default. The lower-case name shows that case matters.
  ASSERT_TRUE(TrySetStyle(u"Sand"));
  const COLORREF window = StyleColor(TStyleColor::Window);
  for (const std::u16string_view name : {u"", u"No Such Style", u"sand"}) {
    EXPECT_FALSE(TrySetStyle(name));
    EXPECT_EQ(ChosenStyleName(), u"Sand");
    EXPECT_EQ(CurrentFormStyle().Name, u"Sand");
    EXPECT_EQ(StyleColor(TStyleColor::Window), window);
  }
}

struct TColourAnswer {
  HBRUSH brush;
  COLORREF text;
  COLORREF background;
};

TColourAnswer AnswerTo(UINT message, HWND control) {
  const HDC dc = CreateCompatibleDC(nullptr);
  // The device context is given two odd colours first, so that an answer which leaves it alone can
  // be told from one which sets a colour.
  SetTextColor(dc, RGB(1, 2, 3));
  SetBkColor(dc, RGB(4, 5, 6));
  // The initialisers in braces are evaluated from left to right. That order is needed:
  // FormStyleColors must have set the colours before they are read back.
  const TColourAnswer answer{FormStyleColors(message, dc, control), GetTextColor(dc), GetBkColor(dc)};
  DeleteDC(dc);
  return answer;
}

COLORREF BrushColour(HBRUSH brush) {
  LOGBRUSH logBrush{};
  GetObjectW(brush, sizeof logBrush, &logBrush);
  return logBrush.lbColor;
}

TEST_F(FormStyle, APaletteAnswersTheColourMessagesAndTheSystemStyleLeavesThemToTheSystem) {
  TStyleForm form;
  form.lblDisabled.SetEnabled(false);
  const struct {
    const char* name;
    UINT message;
    HWND control;
    // Pointers to members let one table serve every palette: each row names a field, and
    // palette.*c.text looks it up in the style in force.
    uint32_t TPalette::*text;
    uint32_t TPalette::*background;
  } cases[] = {
      {"the form", WM_CTLCOLORDLG, form.Handle(), &TPalette::WindowText, &TPalette::Window},
      {"a label", WM_CTLCOLORSTATIC, form.lblName.Handle(), &TPalette::WindowText, &TPalette::Window},
      {"a disabled label", WM_CTLCOLORSTATIC, form.lblDisabled.Handle(), &TPalette::DisabledText, &TPalette::Window},
      {"a button", WM_CTLCOLORBTN, form.btnApply.Handle(), &TPalette::WindowText, &TPalette::Window},
      {"an edit", WM_CTLCOLOREDIT, form.edtName.Get(), &TPalette::FieldText, &TPalette::Field},
      {"a read-only edit", WM_CTLCOLORSTATIC, form.edtReadOnly.Get(), &TPalette::FieldText, &TPalette::Field},
      {"a list box", WM_CTLCOLORLISTBOX, form.lstItems.Get(), &TPalette::FieldText, &TPalette::Field},
  };
  // A read-only edit sends the same message as a label, WM_CTLCOLORSTATIC, but expects the field
  // colours. The message alone therefore cannot decide the answer; the control has to be looked at
  // too.
  for (const std::u16string_view style : {u"Cyan Night", u"Sand"}) {
    ASSERT_TRUE(TrySetStyle(style));
    const TPalette& palette = Palette(style);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (style == u"Sand" ? " under Sand" : " under Cyan Night"));
      const TColourAnswer answer = AnswerTo(c.message, c.control);
      ASSERT_NE(answer.brush, nullptr);
      // The brush fills the control and the background colour lies behind its letters. If the two
      // differed, the text would stand in a box of another shade.
      EXPECT_EQ(BrushColour(answer.brush), ToColorRef(palette.*c.background));
      EXPECT_EQ(answer.background, ToColorRef(palette.*c.background));
      EXPECT_EQ(answer.text, ToColorRef(palette.*c.text));
    }
    EXPECT_EQ(BrushColour(StyleBackgroundBrush()), ToColorRef(palette.Window));
    EXPECT_EQ(StyleColor(TStyleColor::Link), ToColorRef(palette.Link));
  }

  ASSERT_TRUE(TrySetStyle(SystemStyleName));
  EXPECT_TRUE(CurrentFormStyle().Native);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " under the system style");
    const TColourAnswer answer = AnswerTo(c.message, c.control);
    // A null brush means that the style has no answer, and the text colour set beforehand must
    // come back untouched.
    EXPECT_EQ(answer.brush, nullptr);
    EXPECT_EQ(answer.text, RGB(1, 2, 3));
  }
  EXPECT_EQ(StyleBackgroundBrush(), GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(StyleColor(TStyleColor::Field), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(StyleColor(TStyleColor::WindowText), GetSysColor(COLOR_BTNTEXT));
}

// Where the background shows in each kind of button: beside the caption of a check box or
// radio button, inside the frame of a push button.
struct TButtonSpot {
  const char* name;
  HWND button;
  int x, y;
  uint32_t TPalette::*palette;
};

RECT ClientOf(const TControl& control) {
  RECT client{};
  GetClientRect(control.Handle(), &client);
  return client;
}

std::vector<TButtonSpot> ButtonSpots(const TStyleForm& form) {
  // The client sizes are already in pixels, so only the offset into the push button is scaled. The
  // spots avoid the captions: the tick and radio texts are far shorter than their 200 units, and
  // the text of the push button is centred, well to the right of 6.
  const RECT check = ClientOf(form.cbxOption), radio = ClientOf(form.rbFirst), push = ClientOf(form.btnApply);
  return {
      {"check box", form.cbxOption.Handle(), check.right - 2, check.bottom / 2, &TPalette::Window},
      {"radio button", form.rbFirst.Handle(), radio.right - 2, radio.bottom / 2, &TPalette::Window},
      {"push button", form.btnApply.Handle(), form.Scale(6), push.bottom / 2, &TPalette::ButtonFace},
  };
}

TEST_F(FormStyle, ButtonsArePaintedInThePaletteAndNativelyUnderTheSystemStyle) {
  // Both orders are tried because they take different routes: a switch has to reach the buttons of
  // an existing form, while a new form has to pick up the style already in force.
  for (const bool madeAfterTheSwitch : {false, true}) {
    SCOPED_TRACE(madeAfterTheSwitch ? "a form made under the palette" : "a form restyled by the switch");
    if (madeAfterTheSwitch) {
      ASSERT_TRUE(TrySetStyle(u"Cyan Night"));
    }
    TStyleForm form;
    if (!madeAfterTheSwitch) {
      ASSERT_TRUE(TrySetStyle(u"Cyan Night"));
    }
    const TPalette& palette = Palette(u"Cyan Night");
    for (const TButtonSpot& spot : ButtonSpots(form)) {
      SCOPED_TRACE(spot.name);
      EXPECT_EQ(TClientSnapshot(spot.button).At(spot.x, spot.y), ToColorRef(palette.*spot.palette));
    }

    // The same form is switched back, so its buttons must give up the palette again. This also
    // lets the second round start from the system style.
    ASSERT_TRUE(TrySetStyle(SystemStyleName));
    for (const TButtonSpot& spot : ButtonSpots(form)) {
      SCOPED_TRACE(std::string(spot.name) + " under the system style");
      EXPECT_EQ(TClientSnapshot(spot.button).At(spot.x, spot.y), GetSysColor(COLOR_BTNFACE));
    }
  }
}

TEST_F(FormStyle, APaintedCheckBoxShowsItsStateAndWorksAsANativeOne) {
  TStyleForm form;
  form.Show();
  ASSERT_TRUE(TrySetStyle(u"Cyan Night"));
  const HWND box = form.cbxOption.Handle();
  // A ticked box is filled with the highlight colour, so counting its pixels tells the state.
  // There must be none before the click.
  const COLORREF ticked = ToColorRef(Palette(u"Cyan Night").Highlight);
  EXPECT_EQ(TClientSnapshot(box).Count(ticked), 0);

  SendMessageW(box, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(form.OptionClicks, 1);
  // The box is 13 units square. At 96 DPI that is 169 pixels, and a quarter is 42, so more than 42
  // must be filled, which leaves room for the frame and the tick.
  EXPECT_GT(TClientSnapshot(box).Count(ticked), form.Scale(13) * form.Scale(13) / 4);

  SetFocus(box);
  EXPECT_EQ(GetFocus(), box);
  // A native button clicks when the space bar is released, so both messages are needed. The click
  // clears the tick and counts as the second.
  SendMessageW(box, WM_KEYDOWN, VK_SPACE, 0);
  SendMessageW(box, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(form.OptionClicks, 2);
  EXPECT_EQ(TClientSnapshot(box).Count(ticked), 0);

  // The way back keeps the state, and the native look: our tick box would be filled with
  // the system's highlight colour now.
  SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
  ASSERT_TRUE(TrySetStyle(SystemStyleName));
  EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(TClientSnapshot(box).Count(GetSysColor(COLOR_HIGHLIGHT)), 0);
}

TEST_F(FormStyle, ListViewsTakeTheFieldColours) {
  TStyleForm form;
  const HWND list = form.lvwItems.Get();
  // The handle is null if the window class was not registered, and the colour checks would then
  // say nothing about the style.
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(TrySetStyle(u"Pine Night"));
  const TPalette& palette = Palette(u"Pine Night");
  // A list view keeps its colours itself, so they are asked for by message. The background behind
  // the item text is a separate setting and has to match, or the rows would stand out from the
  // empty area.
  EXPECT_EQ(static_cast<COLORREF>(SendMessageW(list, LVM_GETBKCOLOR, 0, 0)), ToColorRef(palette.Field));
  EXPECT_EQ(static_cast<COLORREF>(SendMessageW(list, LVM_GETTEXTBKCOLOR, 0, 0)), ToColorRef(palette.Field));
  EXPECT_EQ(static_cast<COLORREF>(SendMessageW(list, LVM_GETTEXTCOLOR, 0, 0)), ToColorRef(palette.FieldText));

  ASSERT_TRUE(TrySetStyle(SystemStyleName));
  EXPECT_EQ(static_cast<COLORREF>(SendMessageW(list, LVM_GETBKCOLOR, 0, 0)), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(static_cast<COLORREF>(SendMessageW(list, LVM_GETTEXTCOLOR, 0, 0)), GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(FormStyle, ImageButtonTitlesFollowTheStyle) {
  ASSERT_TRUE(TrySetStyle(u"Cyan Night"));
  // White and black read the same in either byte order, so these values need no ToColorRef.
  EXPECT_EQ(ButtonTextColor(), 0xFFFFFFu);
  ASSERT_TRUE(TrySetStyle(u"Sand"));
  EXPECT_EQ(ButtonTextColor(), 0x000000u);
  ASSERT_TRUE(TrySetStyle(SystemStyleName));
  EXPECT_EQ(ButtonTextColor(), ButtonTextColorFor(std::nullopt, GetSysColor(COLOR_BTNTEXT)));
}

}  // namespace
