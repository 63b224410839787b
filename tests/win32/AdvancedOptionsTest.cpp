// The send-mode dialog created for real with the program's language file and pictures: the
// mode it shows and gives back, the tip timing it holds while it exists, radio buttons as
// wide as their texts in every language, its place over a control, and its looks.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ClientSnapshot.h"
#include "TestFolders.h"
#include "WindowDriving.h"
#include "WindowShots.h"
#include "environment/win32/SystemEnvironment.h"
#include "resources/win32/ImageResource.h"
#include "resources/Language.h"
#include "ui/AdvancedOptions.h"
#include "forms/FormStyle.h"
#include "ui/StyleTable.h"

namespace {

void UseLanguage(std::u16string_view code) {
  const std::u16string args[] = {u"/Lang=" + std::u16string(code)};
  LoadLanguage(RepositoryLanguageFile(), args, u"en");
}

std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

bool operator==(THintTiming a, THintTiming b) { return a.Initial == b.Initial && a.AutoPop == b.AutoPop; }

// The tip window the dialog made for its icons.
HWND TipWindowOf(HWND Dialog) {
  struct TSearch {
    HWND Owner;
    HWND Found = nullptr;
  } search{Dialog};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND Window, LPARAM Data) -> BOOL {
        auto& search = *reinterpret_cast<TSearch*>(Data);
        wchar_t name[64];
        GetClassNameW(Window, name, 64);
        if (lstrcmpiW(name, TOOLTIPS_CLASSW) != 0 || GetWindow(Window, GW_OWNER) != search.Owner) return TRUE;
        search.Found = Window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

std::u16string TipText(HWND Tips, HWND Dialog, HWND Control) {
  wchar_t text[1024] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = Dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(Control);
  tool.lpszText = text;
  SendMessageW(Tips, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
  return FromWide(text);
}

RECT ScreenRect(HWND Window) {
  RECT rect{};
  GetWindowRect(Window, &rect);
  return rect;
}

// A control's rectangle in the dialog's client area, in pixels.
RECT RectIn(HWND Dialog, HWND Control) {
  RECT rect = ScreenRect(Control);
  MapWindowPoints(nullptr, Dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

class AdvancedOptions : public testing::Test {
protected:
  void SetUp() override { UseLanguage(u"en"); }

  std::array<TRadioButton*, 3> Radios(TfrmAdvanced& dialog) {
    return {&dialog.rbInputQueue, &dialog.rbInputQueueAlways, &dialog.rbWindowMessages};
  }

  const TGdiplusSession m_Gdiplus;
  const TImageResources m_Images{PictureFolder(), [](auto, auto, auto) { return IDOK; }};
};

TEST_F(AdvancedOptions, SetModeSelectsOneButtonAndGetModeReadsIt) {
  for (const TSendMode mode : {TSendMode::InputQueue, TSendMode::InputQueueAlways, TSendMode::WindowMessages}) {
    SCOPED_TRACE(FileValue(mode));
    TfrmAdvanced dialog(nullptr);
    dialog.SetMode(TSendMode::WindowMessages);  // a mode chosen before must not stay on beside the new one
    dialog.SetMode(mode);
    EXPECT_EQ(dialog.GetMode(), mode);
    const auto radios = Radios(dialog);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(radios[i]->Checked(), i == FileValue(mode)) << "radio " << i + 1;
  }
}

TEST_F(AdvancedOptions, TheModeChosenByTheUserIsKeptHoweverTheDialogCloses) {
  TfrmAdvanced dialog(nullptr);
  dialog.SetMode(TSendMode::InputQueue);
  SendMessageW(dialog.rbWindowMessages.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(dialog.GetMode(), TSendMode::WindowMessages);

  const struct {
    const char* name;
    TSendMode start;
    std::initializer_list<WPARAM> keys;
    TSendMode mode;
  } cases[] = {
      {"Esc", TSendMode::InputQueueAlways, {VK_ESCAPE}, TSendMode::InputQueueAlways},
      {"Enter", TSendMode::WindowMessages, {VK_RETURN}, TSendMode::WindowMessages},
      {"arrow down, then Esc", TSendMode::InputQueue, {VK_DOWN, VK_ESCAPE}, TSendMode::InputQueueAlways},
      // The group holds the three radio buttons alone: up from the first wraps to the last.
      {"arrow up, then Esc", TSendMode::InputQueue, {VK_UP, VK_ESCAPE}, TSendMode::WindowMessages},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TfrmAdvanced modal(nullptr);
    modal.SetMode(c.start);
    // The keys go where the focus will be: on the first radio button, the dialog's first stop.
    for (const WPARAM key : c.keys) PostMessageW(modal.rbInputQueue.Handle(), WM_KEYDOWN, key, 0);
    EXPECT_EQ(ShowModalWithin(modal), TModalResult::OK);  // Esc too: the one button is OK and cancel
    EXPECT_EQ(modal.GetMode(), c.mode);
  }

  TfrmAdvanced closed(nullptr);
  closed.SetMode(TSendMode::InputQueueAlways);
  PostMessageW(closed.Handle(), WM_CLOSE, 0, 0);  // the close box
  EXPECT_EQ(ShowModalWithin(closed), TModalResult::Cancel);
  EXPECT_EQ(closed.GetMode(), TSendMode::InputQueueAlways);
}

TEST_F(AdvancedOptions, TipsShowAtOnceAndStayAMinuteWhileTheDialogExists) {
  for (const THintTiming before : {THintTiming{300, 2500}, THintTiming{123, 4567}}) {
    SCOPED_TRACE(before.Initial);
    SetHintTiming(before);
    {
      TfrmAdvanced dialog(nullptr);
      EXPECT_TRUE((HintTiming() == THintTiming{0, 60000}));
      const HWND tips = TipWindowOf(dialog.Handle());
      ASSERT_NE(tips, nullptr);
      EXPECT_EQ(SendMessageW(tips, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 0);
      EXPECT_EQ(SendMessageW(tips, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 60000);
      const std::array<std::pair<const TControl*, const char16_t*>, 3> icons{
          {{&dialog.imgInputQueueTip, u"Simulate Type Tips"},
           {&dialog.imgInputQueueAlwaysTip, u"Simulate Type2 Tips"},
           {&dialog.imgWindowMessagesTip, u"Window Message Mode Tips"}}};
      for (const auto& [icon, id] : icons) {
        EXPECT_EQ(Narrow(TipText(tips, dialog.Handle(), icon->Handle())), Narrow(LookupText(id)));
      }
    }
    EXPECT_TRUE((HintTiming() == before));
  }
  SetHintTiming({});
}

TEST_F(AdvancedOptions, RadioButtonsAreAsWideAsTheirTextsInEveryLanguage) {
  // The system style draws the radio mark itself; a palette has it drawn by the forms layer.
  const struct {
    std::u16string_view language;
    UINT dpi;
    std::u16string_view style;
  } cases[] = {{u"en", 96, u"Windows"}, {u"de", 96, u"Windows"},   {u"fr", 96, u"Windows"},
               {u"es", 96, u"Windows"}, {u"zh", 96, u"Windows"},   {u"ja", 96, u"Windows"},
               {u"de", 144, u"Windows"}, {u"de", 96, u"Cyan Night"}, {u"de", 144, u"Cyan Night"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.language) + " at " + std::to_string(c.dpi) + " in " + Narrow(c.style));
    UseLanguage(c.language);
    ASSERT_TRUE(TrySetStyle(c.style));
    TfrmAdvanced dialog(nullptr);
    if (c.dpi != dialog.Dpi()) {
      RECT suggested = ScreenRect(dialog.Handle());
      SendMessageW(dialog.Handle(), WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi), reinterpret_cast<LPARAM>(&suggested));
    }
    const HWND window = dialog.Handle();
    RECT client{};
    GetClientRect(window, &client);
    const std::array<const TControl*, 3> icons{&dialog.imgInputQueueTip, &dialog.imgInputQueueAlwaysTip, &dialog.imgWindowMessagesTip};
    const auto radios = Radios(dialog);
    int iconsLeft = 0;
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i + 1);
      const HWND radio = radios[i]->Handle();
      const auto font = reinterpret_cast<HFONT>(SendMessageW(radio, WM_GETFONT, 0, 0));
      LOGFONTW face{};
      GetObjectW(font, sizeof face, &face);
      EXPECT_EQ(face.lfWeight >= FW_BOLD, i == 0);  // the first mode stands out

      TScreenDC screen;
      const HGDIOBJ previous = SelectObject(screen.Get(), font);
      const std::wstring text = ToWide(radios[i]->Text());
      // As the caption is drawn: an access key's "&" takes no room.
      RECT drawn{};
      DrawTextW(screen.Get(), text.c_str(), static_cast<int>(text.size()), &drawn, DT_CALCRECT | DT_SINGLELINE);
      const SIZE extent{drawn.right - drawn.left, drawn.bottom - drawn.top};
      SelectObject(screen.Get(), previous);
      const RECT bounds = RectIn(window, radio);
      // The mark with the gap after it, then the whole text.
      EXPECT_GE(bounds.right - bounds.left, dialog.Scale(13 + 5) + extent.cx);
      // Nothing drawn in the last columns: the text ends before the edge, it is not cut off there.
      const TClientSnapshot look(radio);
      const COLORREF background = look.At(look.Width() - 1, 0);
      EXPECT_EQ(look.Count({look.Width() - dialog.Scale(2), 0, look.Width(), look.Height()},
                           [background](COLORREF pixel) { return pixel != background; }),
                0);

      const RECT icon = RectIn(window, icons[i]->Handle());
      EXPECT_NEAR(icon.left, bounds.right + dialog.Scale(4), 1);  // beside its radio button
      EXPECT_LT(icon.top, bounds.top);                             // and centred on its line
      EXPECT_GT(icon.bottom, bounds.bottom);
      iconsLeft = std::max(iconsLeft, static_cast<int>(icon.left));
    }
    EXPECT_NEAR(client.right, iconsLeft + dialog.Scale(40), 2);
    EXPECT_EQ(client.bottom, dialog.Scale(140));
    const RECT button = RectIn(window, dialog.btnOK.Handle());
    EXPECT_GE(button.left, 0);
    EXPECT_LE(button.right, client.right);
    EXPECT_LE(button.bottom, client.bottom);
  }
  TrySetStyle(SystemStyleName);
}

TEST_F(AdvancedOptions, CenterOverPlacesItOverTheControlOnScreen) {
  TForm owner({.ClientSize = {600, 400}});
  TButton middle(owner, {.Bounds = {250, 180, 100, 30}});
  TButton corner(owner, {.Bounds = {0, 0, 20, 20}});
  owner.SetPosition(0, 0);
  ShowAndSettle(owner);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner.Handle(), MONITOR_DEFAULTTONEAREST), &monitor);

  TfrmAdvanced dialog(owner.Handle());
  dialog.CenterOver(middle.Handle());
  const RECT control = ScreenRect(middle.Handle()), placed = ScreenRect(dialog.Handle());
  EXPECT_NEAR(placed.left + placed.right, control.left + control.right, 1);
  EXPECT_NEAR(placed.top + placed.bottom, control.top + control.bottom, 1);

  dialog.CenterOver(corner.Handle());  // half of it would be off the screen
  const RECT kept = ScreenRect(dialog.Handle());
  EXPECT_GE(kept.left, monitor.rcWork.left);
  EXPECT_GE(kept.top, monitor.rcWork.top);
}

TEST_F(AdvancedOptions, Screenshots) {
  for (const auto& [style, file] : {std::pair{u"Cyan Night", u"send-mode-dialog-cyan-night"},
                                    std::pair{u"Windows", u"send-mode-dialog-windows"}}) {
    ASSERT_TRUE(TrySetStyle(style));
    TfrmAdvanced dialog(nullptr);
    dialog.SetMode(TSendMode::InputQueueAlways);
    ShowAndSettle(dialog);
    SaveScreenshot(dialog.Handle(), file);
  }
  TrySetStyle(SystemStyleName);
}

}  // namespace
