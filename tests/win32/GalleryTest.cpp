// The gallery: one form with every control of the forms layer and the custom controls,
// shown under the system style, a light and a dark palette, with texts long enough to show
// clipping. Each look is saved as a PNG under build/screenshots/ to be looked at, and the
// colours a user would read are checked.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "TestFolders.h"
#include "WindowShots.h"
#include "controls/GraphicsGPImage.h"
#include "controls/GraphicsSpeedButton.h"
#include "controls/GraphicsSpeedButtonEx.h"
#include "controls/ImageListView.h"
#include "controls/LinkSpeedButton.h"
#include "controls/RowPaint.h"
#include "controls/ShortcutControl.h"
#include "controls/SpeedButton.h"
#include "environment/win32/SystemEnvironment.h"
#include "resources/win32/ImageResource.h"
#include "forms/Bevel.h"
#include "forms/Controls.h"
#include "forms/Edits.h"
#include "forms/Form.h"
#include "forms/FormStyle.h"
#include "ui/StyleTable.h"
#include "forms/LinkLabel.h"
#include "forms/Lists.h"
#include "forms/PageControl.h"

namespace {

// One form carries samples of the controls, and the tests show it under several looks, save a
// picture and compare pixels read from the screen with the expected colours. The controls are
// members, created in declaration order before the constructor's body fills them with states and
// texts. While the list draws, PaintRow paints its rows and PlaceRowButtons moves two floating
// buttons to the selected one. Layout is given in units of 96 DPI, whereas the pixel checks work
// in device pixels and convert with Scale. The style is global, so it is set before a form is
// created and put back at the end.
class TGalleryForm : public TForm {
public:
  TGalleryForm()
      : TForm({.Caption = u"Corvanta Tapwell \u2014 Steuerelemente", .ClientSize = {640, 430}, .Kind = TFormKind::Fixed}) {
    cbxLong.SetChecked(true);
    btnOff.SetEnabled(false);
    // This is the control's maximum, the longest number the field has to show, and it replaces the
    // starting position of 500.
    udDelay.SetPosition(100000000);
    cmbKind.SetItemIndex(2);
    lstEvents.SetItemIndex(1);
    // The drawing handlers are attached before the list gets its rows and its selection, so the
    // rows are never shown without them.
    lvItems.OnDrawItem = [this](const TListItemPaint& Row) { PaintRow(Row); };
    lvItems.OnDraw = [this](HDC, const RECT&) { PlaceRowButtons(); };
    lvItems.SetItemCount(9);
    // Row 1 is selected and row 2 is not. The tests rely on this when they look for highlighted
    // text in row 1 and plain background in row 2.
    lvItems.SelectItem(1);
    // The buttons are given the address of a picture. The tests declare their image resources
    // before the form, so the form is destroyed first.
    btnRowEdit.SetImage(&Images().Image(TImage::Edit));
    btnRowDropDown.SetImage(&Images().Image(TImage::DropDown));
    btnNewItem.SetImage(&Images().Image(TImage::NewItem));
    btnNewItem.SetHint(u"Neue Aktion");
    btnHelp.SetImage(&Images().Image(TImage::Help));
    btnHelp.SetEnabled(false);
    btnMore.SetImage(&Images().Image(TImage::More));
    btnMore.SetFireImage(&Images().Image(TImage::More2));
    btnMore.SetDown(true);
    btnAdvanced.SetImage(&Images().Image(TImage::AdvancedOptions));
    btnAdvanced.SetTitle(u"Erweiterte Optionen");
    // Same picture and title as the button above it but disabled, so both states can be compared
    // in one screenshot.
    btnAdvancedOff.SetImage(&Images().Image(TImage::AdvancedOptions));
    btnAdvancedOff.SetTitle(u"Erweiterte Optionen");
    btnAdvancedOff.SetEnabled(false);
    lnkTime.SetTitle(u"1,250 Sekunden");
    imgProfile.SetImage(&Images().Image(TImage::DefaultProfile));
    shcHotkey.SetDescText(u"Strg + Umschalt + F12");
    // The two flags at the end are left unnamed because the text is drawn the same way in each
    // state. Index counts from 0, so the first row reads "#1".
    vlbEvents.OnDrawItem = [](int Index, HDC DC, const RECT& Row, bool, bool) {
      const std::wstring text = L"Taste gedr\u00fcckt  #" + std::to_wstring(Index + 1);
      RECT inner = Row;
      inner.left += 4;
      DrawTextW(DC, text.c_str(), -1, &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    };
    vlbEvents.SetItemIndex(0);
  }

  // Left: the standard controls.
  TLabel lblName{*this, {.Bounds = {8, 10, 200, 14}, .Text = u"&Name (h\u00f6chstens 50 Zeichen):"}};
  TEdit edtName{*this, {.Bounds = {8, 28, 200, 21}, .Text = u"Gr\u00fc\u00dfe an alle", .MaxLength = 50}};
  TLabel lblDelay{*this, {.Bounds = {8, 56, 200, 14}, .Text = u"Verz\u00f6gerung (Millisekunden):"}};
  TEdit edtDelay{*this, {.Bounds = {8, 74, 120, 21}, .DigitsOnly = true}};
  // The up-down control is tied to edtDelay in its constructor, so the edit has to be declared
  // before it.
  TUpDown udDelay{*this, edtDelay, {.Min = 25, .Max = 100'000'000, .Position = 500, .Increment = 25}};
  TMemo memText{*this, {.Bounds = {8, 102, 200, 58}, .Text = u"Erste Zeile\r\nZweite Zeile mit \u00e4\u00f6\u00fc\r\nDritte"}};
  TComboBox cmbKind{*this, {.Bounds = {8, 168, 200, 21},
                            .Items = {u"Einmal ausf\u00fchren", u"Wiederholen, solange gedr\u00fcckt",
                                      u"Wiederholen bis zum n\u00e4chsten Druck"}}};
  TListBox lstEvents{*this, {.Bounds = {8, 196, 200, 56}, .Items = {u"Linke Maustaste", u"Rechte Maustaste",
                                                                     u"Mittlere Maustaste", u"Mausrad"}}};
  TCheckBox cbxLong{*this, {.Bounds = {8, 260, 200, 17}, .Text = u"Beim Start von Windows ausf\u00fchren"}};
  TCheckBox cbxTray{*this, {.Bounds = {8, 280, 200, 17}, .Text = u"In den Infobereich minimieren"}};
  TRadioButton rbOnce{*this, {.Bounds = {8, 302, 200, 17}, .Text = u"Einfacher Klick", .GroupStart = true,
                              .Checked = true}};
  TRadioButton rbDouble{*this, {.Bounds = {8, 322, 200, 17}, .Text = u"Doppelklick"}};
  TBevel bvlLine{*this, {.Bounds = {8, 346, 200, 2}}};
  TLinkLabel lnkHome{*this, {.Bounds = {8, 354, 200, 30},
                             .Text = u"Hilfe und Neuigkeiten auf der <a href=\"https://example.com\">Startseite</a>"}};
  TButton btnOK{*this, {.Bounds = {8, 396, 60, 25}, .Text = u"OK", .Default = true}};
  TButton btnCancel{*this, {.Bounds = {74, 396, 70, 25}, .Text = u"Abbrechen"}};
  TButton btnOff{*this, {.Bounds = {150, 396, 60, 25}, .Text = u"Aus"}};

  // Middle: the image list with its floating buttons.
  TImageListView lvItems{*this, {.Bounds = {220, 10, 250, 380}, .ItemHeight = 50, .CustomDrawItem = true}};
  // The position is only a start value: PlaceRowButtons sets the real one when the list draws.
  // With lvItems as parent, the coordinates count from the list's corner.
  TGraphicsSpeedButton btnRowEdit{*this, {.Bounds = {0, 0, 24, 24}, .Parent = &lvItems}};
  TGraphicsSpeedButton btnRowDropDown{*this, {.Bounds = {0, 0, 14, 24}, .Parent = &lvItems}};
  TGraphicsSpeedButton btnNewItem{*this, {.Bounds = {220, 396, 32, 28}}};
  TGraphicsSpeedButton btnHelp{*this, {.Bounds = {258, 396, 32, 28}}};
  TGraphicsSpeedButton btnMore{*this, {.Bounds = {296, 396, 32, 28}, .GroupIndex = 1, .AllowAllUp = true}};

  // Right: pages, custom controls, the shortcut input.
  TPageControl pgPages{*this, {.Bounds = {480, 10, 152, 240}}};
  // A page takes the page control in its constructor, and the controls on it name the page as
  // parent. This fixes the declaration order: page control, page, contents.
  TPage pgFirst{*this, pgPages};
  TLabel lblPage{*this, {.Bounds = {4, 4, 144, 28}, .Text = u"Aufgezeichnete Ereignisse (Seite 1 von 2):",
                         .Parent = &pgFirst}};
  // 40 rows of 18 units make 720 units in a box 96 high, so about five rows show and the rest has
  // to be scrolled to.
  TVirtualListBox vlbEvents{*this, {.Bounds = {4, 36, 144, 96}, .Count = 40, .RowHeight = 18, .Parent = &pgFirst}};
  TGraphicsSpeedButtonEx btnAdvanced{*this, {.Bounds = {4, 140, 144, 28}, .Parent = &pgFirst}};
  TGraphicsSpeedButtonEx btnAdvancedOff{*this, {.Bounds = {4, 172, 144, 28}, .Parent = &pgFirst}};
  TLinkSpeedButton lnkTime{*this, {.Bounds = {4, 206, 100, 22}, .Parent = &pgFirst}};
  TPage pgSecond{*this, pgPages};
  TGraphicsGPImage imgProfile{*this, {.Bounds = {480, 258, 60, 60}}};
  TGraphicsGPImage imgFramed{*this, {.Bounds = {548, 258, 84, 60}}};
  TLabel lblHotkey{*this, {.Bounds = {480, 326, 152, 14}, .Text = u"Tastenk\u00fcrzel:"}};
  TShortcutInput shcHotkey{*this, {.Bounds = {480, 344, 152, 0}}};

  // The top of a row's text in device pixels, counted from the list's corner. The 20 is the offset
  // PaintRow draws the text at, so the two have to change together.
  int RowTextY(int Row) const { return lvItems.GetItemRect(Row).top + Scale(20); }

private:
  void PaintRow(const TListItemPaint& Row) {
    Gdiplus::Graphics graphics(Row.DC);
    PrepareGraphics(graphics, Row.Dpi);
    // Row.Rect is in device pixels, while the drawing below works in units of 96 DPI once
    // PrepareGraphics has been given the DPI. At 144 DPI, 75 pixels become 50 units.
    const auto at96 = [&](LONG Pixels) { return MulDiv(Pixels, 96, static_cast<int>(Row.Dpi)); };
    const int top = at96(Row.Rect.top), width = at96(Row.Rect.right - Row.Rect.left);
    const int height = at96(Row.Rect.bottom - Row.Rect.top);
    PaintRowBackground(graphics, 0, top, width, height, Row.Selected);
    // The fourth row stands for a disabled entry: it gets the disabled picture and text colour,
    // and a star after the name.
    const bool enabled = Row.Index != 3;
    // The remainder keeps the picture index between 0 and 8 even if the form is given more than
    // its nine rows.
    const TGPBitmap& picture = CommandImage(Row.Index % 9, !enabled);
    if (!picture.Empty()) graphics.DrawImage(picture.Get(), 5, top + 1, picture.Width(), picture.Height());
    Gdiplus::SolidBrush text(RowTextColor(Row.Selected, enabled));
    // Row 1 reads "Aktion 2 (Strg+Alt+F2)", and row 3 reads "Aktion 4 (Strg+Alt+F4) *".
    const std::wstring name = L"Aktion " + std::to_wstring(Row.Index + 1) + L" (Strg+Alt+F" +
                              std::to_wstring(Row.Index + 1) + L")" + (enabled ? L"" : L" *");
    // The tests search for the text colour from 58 units across and 20 down, so moving the text
    // here means moving their search area too.
    graphics.DrawString(name.c_str(), -1, &DrawingTools().TextFont(), Gdiplus::PointF(58.0f, top + 20.0f), &text);
  }

  // Runs each time the list draws, so the buttons follow a change of the selection. Without a
  // selected row both are hidden and keep their last position.
  void PlaceRowButtons() {
    const int row = lvItems.GetSelected();
    btnRowEdit.SetVisible(row >= 0);
    btnRowDropDown.SetVisible(row >= 0);
    if (row < 0) return;
    const RECT rect = lvItems.GetItemRect(row);
    // GetItemRect answers in device pixels, but SetBounds expects units of 96 DPI. At 144 DPI a
    // row top of 75 pixels becomes 50, and the buttons start at 66.
    const int top = MulDiv(rect.top, 96, static_cast<int>(Dpi())) + 16;
    const int right = MulDiv(rect.right, 96, static_cast<int>(Dpi()));
    // The first button covers right - 44 to right - 20, exactly where the second begins. The
    // second is 14 wide and leaves 6 units free at the edge.
    btnRowEdit.SetBounds({right - 44, top, 24, 24});
    btnRowDropDown.SetBounds({right - 20, top, 14, 24});
  }
};

// Reads what is really on the screen, child windows included, and not what one window would draw.
// The window therefore has to be visible and uncovered at that point.
COLORREF ScreenPixel(HWND Window, int X, int Y) {
  POINT point{X, Y};
  ClientToScreen(Window, &point);
  TScreenDC screen;
  return GetPixel(screen.Get(), point.x, point.y);
}

// The pixels of the client rectangle that have exactly that colour.
int PixelsOf(HWND Window, const RECT& Area, COLORREF Colour) {
  // Only exact matches count. Smoothed edges of letters have mixed colours, which is why the
  // callers ask for a small minimum and not for a full count.
  int count = 0;
  for (int y = Area.top; y < Area.bottom; ++y) {
    for (int x = Area.left; x < Area.right; ++x) count += ScreenPixel(Window, x, y) == Colour ? 1 : 0;
  }
  return count;
}

// The colours of Windows' "High Contrast Black" theme for every element, put back as they
// were on the way out. (Wine does not take the high-contrast flag itself; that a palette
// gives way to the system's look then is the style table's rule, tested with it.)
class THighContrastColours {
public:
  // The old colours are saved before the new ones are set, since SetSysColors changes them for the
  // whole desktop and not only for this process.
  THighContrastColours() {
    for (std::size_t i = 0; i < std::size(Elements); ++i) m_Saved[i] = GetSysColor(Elements[i]);
    SetSysColors(static_cast<int>(std::size(Elements)), Elements, Colors);
  }
  // Runs as well when a failed ASSERT leaves the test early, so the desktop does not keep the
  // test's colours.
  ~THighContrastColours() { SetSysColors(static_cast<int>(std::size(Elements)), Elements, m_Saved.data()); }
  // A copy would put the colours back a second time, at whatever moment it is destroyed.
  THighContrastColours(const THighContrastColours&) = delete;
  THighContrastColours& operator=(const THighContrastColours&) = delete;

private:
  // Elements and Colors belong together by position: the fifth entries, for example, pair
  // COLOR_HIGHLIGHT with RGB(26, 235, 255). The length of Elements is used for both arrays, so an
  // entry added to one needs its partner in the other.
  static constexpr INT Elements[] = {COLOR_WINDOW,     COLOR_WINDOWTEXT, COLOR_BTNFACE,   COLOR_BTNTEXT,
                                     COLOR_HIGHLIGHT,  COLOR_HIGHLIGHTTEXT, COLOR_GRAYTEXT, COLOR_3DLIGHT,
                                     COLOR_3DSHADOW,   COLOR_3DHILIGHT,  COLOR_3DDKSHADOW, COLOR_HOTLIGHT,
                                     COLOR_ACTIVECAPTION, COLOR_CAPTIONTEXT, COLOR_WINDOWFRAME};
  static constexpr COLORREF Colors[] = {RGB(0, 0, 0),       RGB(255, 255, 255), RGB(0, 0, 0),       RGB(255, 255, 255),
                                        RGB(26, 235, 255),  RGB(0, 0, 0),       RGB(63, 242, 63),   RGB(255, 255, 255),
                                        RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 0),
                                        RGB(0, 0, 128),     RGB(255, 255, 255), RGB(255, 255, 255)};
  std::array<COLORREF, std::size(Elements)> m_Saved{};
};

TEST(Gallery, EveryControlUnderTheSystemStyleALightAndADarkPalette) {
  // Declared first and so destroyed last: the pictures and drawing tools made after it use GDI+
  // and have to be gone before the session ends.
  const TGdiplusSession gdiplus;
  // The callback answers IDOK at once in place of a message box, which would wait for a user and
  // stop the run.
  const TImageResources images(PictureFolder(), [](auto, auto, auto) { return IDOK; });
  const TDrawingTools tools(false);
  const struct {
    std::u16string_view style;
    UINT dpi;
    const char16_t* file;
  } looks[] = {{u"Windows", 96, u"gallery-system"},
               {u"Paper", 96, u"gallery-paper"},
               {u"Cyan Night", 96, u"gallery-cyan-night"},
               {u"Cyan Night", 144, u"gallery-cyan-night-150"},
               {u"Windows", 192, u"gallery-system-200"}};
  for (const auto& look : looks) {
    SCOPED_TRACE(std::string(look.style.begin(), look.style.end()) + " at " + std::to_string(look.dpi));
    // Set before the form is created, so the controls start out in this look.
    ASSERT_TRUE(TrySetStyle(look.style));
    TGalleryForm form;
    // Skipped when the form already has the wanted DPI, so the 96 DPI looks need no message on a
    // normal screen.
    if (look.dpi != form.Dpi()) {
      // As when the window moves to a monitor of that DPI.
      RECT suggested{};
      GetWindowRect(form.Handle(), &suggested);
      // The window's outer size is scaled as Windows would suggest it: 600 pixels at 96 DPI become
      // 900 at 144. The corner moves to (20, 20).
      suggested = {20, 20, 20 + MulDiv(suggested.right - suggested.left, look.dpi, form.Dpi()),
                   20 + MulDiv(suggested.bottom - suggested.top, look.dpi, form.Dpi())};
      // The new DPI goes into both halves of the first parameter, for x and y. SendMessage returns
      // only when the form has handled it, so the layout is final before the form is shown.
      SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(look.dpi, look.dpi), reinterpret_cast<LPARAM>(&suggested));
    }
    ShowAndSettle(form);
    // Saved before the checks, so there is a picture to look at even when one of them fails.
    SaveScreenshot(form.Handle(), look.file);

    const HWND window = form.Handle();
    // The form's background where nothing sits, and a label's text on it.
    EXPECT_EQ(ScreenPixel(window, form.Scale(636), form.Scale(426)), StyleColor(TStyleColor::Window));
    RECT label{};
    GetWindowRect(form.lblDelay.Handle(), &label);
    // GetWindowRect answers in screen coordinates. A null source window means the screen, and the
    // two points are the corners of the rectangle, which now counts from the form's client area.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&label), 2);
    EXPECT_GT(PixelsOf(window, label, StyleColor(TStyleColor::WindowText)), 10);
    // Fields: an edit's and a list box's background.
    for (const TControl* field : std::initializer_list<const TControl*>{&form.edtName, &form.lstEvents}) {
      RECT area{};
      GetWindowRect(field->Handle(), &area);
      MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&area), 2);
      // A point close to the lower right corner, far enough in to miss the border and away from
      // the text at the left.
      EXPECT_EQ(ScreenPixel(window, area.right - form.Scale(6), area.bottom - form.Scale(4)),
                StyleColor(TStyleColor::Field));
    }
    // The list rows: an unselected row's background and the selected row's text.
    RECT list{};
    GetWindowRect(form.lvItems.Handle(), &list);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&list), 2);
    // The row colours are compared with the style table only when a palette is in force, not under
    // the system's native look.
    if (!CurrentFormStyle().Native) {
      const RECT row2 = form.lvItems.GetItemRect(2);
      // The row's rectangle counts from the list's corner, so the list's own position is added.
      // The floating buttons sit on row 1 and do not cover this point.
      EXPECT_EQ(ScreenPixel(window, list.left + row2.right - form.Scale(8), list.top + row2.top + form.Scale(4)),
                StyleColor(TStyleColor::Field));
      // The strip where PaintRow puts the name of row 1: from 58 to 200 units across and 12 units
      // high.
      const RECT selectedText{list.left + form.Scale(58), list.top + form.RowTextY(1),
                              list.left + form.Scale(200), list.top + form.RowTextY(1) + form.Scale(12)};
      EXPECT_GT(PixelsOf(window, selectedText, StyleColor(TStyleColor::HighlightText)), 5);
    }
  }
  // The style outlives the test, so the next one would otherwise start in the last look.
  TrySetStyle(SystemStyleName);
}

// In high contrast the system's look draws every control, ours included, in the theme's
// colours.
TEST(Gallery, HighContrastDrawsEveryControlInTheThemesColours) {
  const TGdiplusSession gdiplus;
  const TImageResources images(PictureFolder(), [](auto, auto, auto) { return IDOK; });
  const TDrawingTools tools(false);
  // Created before the form and destroyed after it, so the form lives entirely under these
  // colours.
  const THighContrastColours theme;
  ASSERT_TRUE(TrySetStyle(SystemStyleName));
  TGalleryForm form;
  ShowAndSettle(form);
  SaveScreenshot(form.Handle(), u"gallery-high-contrast");
  const HWND window = form.Handle();
  // Black is what the theme sets for both the window and the button face.
  EXPECT_EQ(ScreenPixel(window, form.Scale(636), form.Scale(426)), RGB(0, 0, 0));
  RECT label{};
  GetWindowRect(form.lblDelay.Handle(), &label);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&label), 2);
  EXPECT_GT(PixelsOf(window, label, RGB(255, 255, 255)), 10);
  // Our own list's rows: an unselected row's background and the selected row's text.
  RECT list{};
  GetWindowRect(form.lvItems.Handle(), &list);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&list), 2);
  const RECT row2 = form.lvItems.GetItemRect(2);
  EXPECT_EQ(ScreenPixel(window, list.left + row2.right - form.Scale(8), list.top + row2.top + form.Scale(4)), RGB(0, 0, 0));
  const RECT selectedText{list.left + form.Scale(58), list.top + form.RowTextY(1), list.left + form.Scale(200),
                          list.top + form.RowTextY(1) + form.Scale(12)};
  // Black is the theme's colour for highlighted text, while the bar behind it is a light blue,
  // RGB(26, 235, 255).
  EXPECT_GT(PixelsOf(window, selectedText, RGB(0, 0, 0)), 5);
  TrySetStyle(SystemStyleName);
}

}  // namespace
