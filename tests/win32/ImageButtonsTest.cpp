// The speed button and the image buttons on a real form, painted through WM_PRINTCLIENT
// and read back: pictures and their disabled and hover looks, titles, the link button's
// size and looks, the framed picture's fit, and latching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AccessibleText.h"
#include "ClientSnapshot.h"
#include "WindowDriving.h"
#include "controls/GraphicsGPImage.h"
#include "controls/GraphicsSpeedButton.h"
#include "controls/GraphicsSpeedButtonEx.h"
#include "controls/LinkSpeedButton.h"
#include "controls/SpeedButton.h"
#include "resources/GreyImage.h"
#include "resources/win32/ImageResource.h"
#include "forms/Form.h"
#include "forms/ScopedWin.h"

namespace {

// A picture of one colour.
TGPBitmap Solid(int width, int height, Gdiplus::ARGB colour) {
  // The temporary Graphics is destroyed at the end of its statement, so nothing refers to the
  // bitmap any more when ownership moves into the TGPBitmap. Clear writes the colour and its alpha
  // over the pixels instead of blending it in.
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
  Gdiplus::Graphics(bitmap.get()).Clear(Gdiplus::Color(colour));
  return TGPBitmap(std::move(bitmap));
}

// ARGB keeps red in bits 16 to 23, COLORREF keeps it in the lowest byte, so the outer channels
// change places and alpha is dropped: 0xFFFF0000 becomes 0x000000FF.
COLORREF Rgb(Gdiplus::ARGB colour) { return RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF); }

// Compares channel by channel, with the limit included: a difference of 8 passes, 9 fails, and one
// channel beyond it is enough to fail. The byte values are promoted to int before the subtraction,
// so a negative difference reaches abs intact.
bool Near(COLORREF a, COLORREF b) {
  constexpr int tolerance = 8;  // interpolation and text smoothing
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

constexpr Gdiplus::ARGB Red = 0xFFFF0000, Blue = 0xFF0000FF, Green = 0xFF00FF00;

// Sends the message straight to the window, so the real pointer stays where it is and the handler
// has finished on return. A disabled window receives sent messages too, which the disabled and
// hovered case relies on.
void Hover(const TControl& control, bool over) {
  if (over) {
    SendMessageW(control.Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  } else {
    SendMessageW(control.Handle(), WM_MOUSELEAVE, 0, 0);
  }
}

// Press and release fall on the same point inside the control, so the pair counts as a click. The
// release carries no MK_LBUTTON, because the button is already up by then.
void Click(const TControl& control) {
  SendMessageW(control.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(control.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

// The base form is constructed before the members, so each control can attach itself to *this.
// Bounds are in unscaled units, which equal pixels at 96 DPI; the pixel positions in the tests
// below count on that scale.
class TButtonForm : public TForm {
public:
  TButtonForm() : TForm({.Caption = u"Buttons", .ClientSize = {300, 200}}) {}
  TGraphicsSpeedButton btnImage{*this, {.Bounds = {8, 8, 40, 30}, .Hint = u"An image"}};
  TGraphicsSpeedButtonEx btnTitled{*this, {.Bounds = {8, 48, 120, 28}}};
  TLinkSpeedButton btnLink{*this, {.Bounds = {8, 88, 10, 10}}};
  TGraphicsGPImage imgFramed{*this, {.Bounds = {150, 8, 42, 42}}};
  TGraphicsGPImage imgBare{*this, {.Bounds = {150, 60, 42, 42}, .NoBorder = true}};
};

// GDI+ and the shared fonts for the whole suite.
class ImageButtons : public testing::Test {
protected:
  // GDI+ has to be running before the fonts and brushes are made, and the teardown goes in reverse
  // so that they are released while GDI+ is still up.
  static void SetUpTestSuite() {
    Session = new TGdiplusSession();
    Tools = new TDrawingTools(true);
  }
  static void TearDownTestSuite() {
    delete Tools;
    delete Session;
  }

  static TGdiplusSession* Session;
  static TDrawingTools* Tools;
  // Made anew for each test, after SetUpTestSuite has started GDI+. The tests hand their addresses
  // to controls on a form local to the test body, so the pictures outlive those controls.
  TGPBitmap red = Solid(16, 16, Red);
  TGPBitmap blue = Solid(16, 16, Blue);
  TGPBitmap green = Solid(16, 16, Green);
};
TGdiplusSession* ImageButtons::Session = nullptr;
TDrawingTools* ImageButtons::Tools = nullptr;

TEST_F(ImageButtons, ThePictureIsCentredAndTheHoverPictureShowsOnlyWhileEnabled) {
  const struct {
    bool enabled, hovered;
    COLORREF shown;
  } cases[] = {
      {true, false, Rgb(Red)},
      {true, true, Rgb(Blue)},
      {false, true, Rgb(GreyPixel(Red))},
      {false, false, Rgb(GreyPixel(Red))},
  };
  // A new form for each case keeps the hover state of one case out of the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.enabled ? "enabled" : "disabled") + (c.hovered ? ", hovered" : ""));
    TButtonForm form;
    form.btnImage.SetImage(&red);
    form.btnImage.SetFireImage(&blue);
    form.btnImage.SetEnabled(c.enabled);
    Hover(form.btnImage, c.hovered);
    const TClientSnapshot shot(form.btnImage.Handle());
    // (40 - 16) / 2 = 12 across, (30 - 16) / 2 = 7 down.
    for (const auto& [x, y] : {std::pair{12, 7}, {27, 7}, {12, 22}, {27, 22}, {20, 15}}) {
      // The four corners of the 16 × 16 picture, which covers x 12 to 27 and y 7 to 22, and one
      // point inside it.
      EXPECT_TRUE(Near(shot.At(x, y), c.shown)) << x << "," << y;
    }
    // One pixel beyond each side: 11 and 28 across, 6 and 23 down. With the corners above this
    // pins both the place and the size of the picture.
    for (const auto& [x, y] : {std::pair{11, 15}, {28, 15}, {20, 6}, {20, 23}}) {
      EXPECT_FALSE(Near(shot.At(x, y), c.shown)) << x << "," << y;
    }
  }
}

TEST_F(ImageButtons, TheGreyCopyIsMadeOnceAndASuppliedDisabledPictureIsOnlyBorrowed) {
  // Kept on the heap so that the button can be destroyed in the middle of the test, while the
  // pictures of the fixture live on.
  auto form = std::make_unique<TButtonForm>();
  TGraphicsSpeedButton& button = form->btnImage;
  button.SetImage(&red);
  EXPECT_EQ(button.DisableImage(), nullptr);  // not before it is needed
  // The snapshot is thrown away; only the paint it causes matters, since that is the moment when a
  // grey copy could be made.
  TClientSnapshot(button.Handle());  // a paint
  EXPECT_EQ(button.DisableImage(), nullptr);  // nor while enabled

  button.SetEnabled(false);
  EXPECT_TRUE(Near(TClientSnapshot(button.Handle()).At(20, 15), Rgb(GreyPixel(Red))));
  // Kept as an address: the comparison after the next paint would show a copy that was made again,
  // even one with the same pixels.
  const TGPBitmap* grey = button.DisableImage();
  ASSERT_NE(grey, nullptr);
  TClientSnapshot(button.Handle());  // another
  EXPECT_EQ(button.DisableImage(), grey);  // made once, kept

  button.SetDisableImage(&green);
  EXPECT_TRUE(Near(TClientSnapshot(button.Handle()).At(20, 15), Rgb(Green)));

  // A new picture forgets the supplied one; the next disabled paint greys the new picture.
  button.SetImage(&blue);
  // The button is still disabled here, yet there is no grey copy until the snapshot on the next
  // line paints it.
  EXPECT_EQ(button.DisableImage(), nullptr);
  EXPECT_TRUE(Near(TClientSnapshot(button.Handle()).At(20, 15), Rgb(GreyPixel(Blue))));
  EXPECT_NE(button.DisableImage(), &green);

  button.SetDisableImage(&green);
  // Destroys the button while it still holds the supplied picture. Had the button taken ownership,
  // the fixture's bitmap would be deleted here and reading its pixel below would go wrong.
  form.reset();
  // Still whole after the button is gone.
  Gdiplus::Color pixel;
  ASSERT_EQ(green.Get()->GetPixel(8, 8, &pixel), Gdiplus::Ok);
  EXPECT_EQ(pixel.GetValue(), Green);
}

TEST_F(ImageButtons, NullAndEmptyPicturesDrawNothing) {
  TButtonForm form;
  // A TGPBitmap without a bitmap inside. It is a second way of having no picture, besides the null
  // pointer, and has to look the same.
  const TGPBitmap empty;
  for (const bool enabled : {true, false}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    form.btnImage.SetEnabled(enabled);
    form.btnTitled.SetEnabled(enabled);
    form.btnImage.SetImage(nullptr);
    form.btnTitled.SetImage(nullptr);
    form.imgFramed.SetImage(nullptr);
    // The looks without a picture serve as the reference. Whole snapshots are compared below, so a
    // stray pixel anywhere in the client area fails the test.
    const TClientSnapshot image(form.btnImage.Handle()), titled(form.btnTitled.Handle()),
        framed(form.imgFramed.Handle());
    form.btnImage.SetImage(&empty);
    form.btnTitled.SetImage(&empty);
    form.imgFramed.SetImage(&empty);
    EXPECT_EQ(TClientSnapshot(form.btnImage.Handle()), image);
    EXPECT_EQ(TClientSnapshot(form.btnTitled.Handle()), titled);
    EXPECT_EQ(TClientSnapshot(form.imgFramed.Handle()), framed);
  }
}

TEST_F(ImageButtons, AFlatButtonShowsWhatLiesBeneathAFrameUnderThePointerAndSinksWhilePressed) {
  TButtonForm form;
  // Pixel (0, 0) belongs to the frame when there is one and to the background when there is none,
  // so this one pixel tells flat, raised and sunken apart.
  const TControl& button = form.btnImage;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);  // the form's background under the system style
  EXPECT_EQ(TClientSnapshot(button.Handle()).At(0, 0), face);
  Hover(button, true);
  EXPECT_EQ(TClientSnapshot(button.Handle()).At(0, 0), GetSysColor(COLOR_3DLIGHT));  // raised
  SendMessageW(button.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  EXPECT_EQ(TClientSnapshot(button.Handle()).At(0, 0), GetSysColor(COLOR_BTNSHADOW));  // sunken
  // Windows tells the window about the lost capture before this call returns, so the pressed state
  // has ended by the next line. The leave message then ends the hover, which would otherwise keep
  // a frame in view.
  ReleaseCapture();  // taken away before the release: no click, and up again
  Hover(button, false);
  EXPECT_EQ(TClientSnapshot(button.Handle()).At(0, 0), face);
}

TEST_F(ImageButtons, TheTitledButtonDrawsItsPictureAtTheLeftAndFadesItsTitleWhileDisabled) {
  TButtonForm form;
  TGraphicsSpeedButtonEx& button = form.btnTitled;
  button.SetImage(&red);
  button.SetTitle(u"Stop");
  // The title's darkest pixel, right of the picture.
  const auto darkest = [&] {
    const TClientSnapshot shot(button.Handle());
    int least = 3 * 255;
    for (int y = 0; y < shot.Height(); ++y) {
      for (int x = 5 + 16; x < shot.Width(); ++x) {
        const COLORREF c = shot.At(x, y);
        least = std::min(least, GetRValue(c) + GetGValue(c) + GetBValue(c));
      }
    }
    return least;
  };
  const TClientSnapshot shot(button.Handle());
  // At x 5, and (28 - 16) / 2 = 6 down.
  for (const auto& [x, y] : {std::pair{5, 6}, {20, 6}, {5, 21}, {20, 21}}) {
    EXPECT_TRUE(Near(shot.At(x, y), Rgb(Red))) << x << "," << y;
  }
  // One pixel left of the picture, at half height: the picture starts at 5 and not earlier.
  EXPECT_FALSE(Near(shot.At(4, 14), Rgb(Red)));
  const int enabled = darkest();
  EXPECT_LT(enabled, 3 * 60);  // the system's button text: black

  button.SetEnabled(false);
  EXPECT_TRUE(Near(TClientSnapshot(button.Handle()).At(12, 14), Rgb(GreyPixel(Red))));
  // Black at half strength over a face of 240 per channel gives about 120 per channel, a sum near
  // 360, well over the 180 asked for here.
  EXPECT_GT(darkest(), enabled + 3 * 60);  // half transparent over the light face
  EXPECT_NE(button.DisableImage(), nullptr);
}

// Counts clearly blue pixels only. Pure blue passes, while a smoothed edge such as (120, 120, 255)
// or the grey face does not, so the count follows the solid strokes of the text and its underline.
int BluePixels(const TClientSnapshot& shot) {
  return shot.Count({0, 0, shot.Width(), shot.Height()},
                    [](COLORREF c) { return GetBValue(c) > 160 && GetRValue(c) < 100 && GetGValue(c) < 100; });
}

TEST_F(ImageButtons, TheLinkButtonTakesTheSizeOfANewTitleOnly) {
  TButtonForm form;
  TLinkSpeedButton& link = form.btnLink;
  link.SetTitle(u"500 ms");
  // Held by value, since the longer title below changes the link's bounds and both sizes are
  // needed for the comparison.
  const TBounds shortTitle = link.Bounds();
  EXPECT_EQ(shortTitle.Left, 8);
  EXPECT_EQ(shortTitle.Top, 88);
  EXPECT_GT(shortTitle.Width, 7 + 20);
  EXPECT_GE(shortTitle.Height, 7 + 11);  // one line of a 9-point font
  EXPECT_LE(shortTitle.Height, 7 + 20);
  // Bounds stay in unscaled units while the client rectangle is in device pixels, so the width
  // goes through Scale before the two are compared.
  EXPECT_EQ(link.ClientRect().right, form.Scale(shortTitle.Width));

  link.SetTitle(u"1,500 ms and more");
  EXPECT_GT(link.Bounds().Width, shortTitle.Width + 30);
  EXPECT_EQ(link.Bounds().Height, shortTitle.Height);

  // The title set next is the one already there. It must not measure again, or the size given by
  // hand, 200 × 40, would be lost.
  link.SetBounds({8, 88, 200, 40});
  link.SetTitle(u"1,500 ms and more");
  EXPECT_EQ(link.Bounds().Width, 200);
  EXPECT_EQ(link.Bounds().Height, 40);
}

TEST_F(ImageButtons, TheLinkButtonIsBlueUnderlinedUnderThePointerWithAHandPointer) {
  TButtonForm form;
  TLinkSpeedButton& link = form.btnLink;
  link.SetTitle(u"500 ms");
  // The count without a pointer is the baseline. The underline is then seen as extra blue pixels,
  // with no need to know its position or the font.
  const int plain = BluePixels(TClientSnapshot(link.Handle()));
  EXPECT_GT(plain, 10);
  Hover(link, true);
  const TClientSnapshot hovered(link.Handle());
  EXPECT_GT(BluePixels(hovered), plain + 10);  // the underline
  EXPECT_EQ(hovered.At(0, 0), GetSysColor(COLOR_3DLIGHT));  // raised
  SendMessageW(link.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  EXPECT_EQ(TClientSnapshot(link.Handle()).At(0, 0), GetSysColor(COLOR_BTNSHADOW));  // sunken
  // Gives the mouse back after the press, so that no capture is left over for what follows.
  ReleaseCapture();

  const HWND window = link.Handle();
  // The form Windows gives this message: the window under the pointer, then the hit-test code in
  // the low word and the mouse message in the high word.
  SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  // With a null instance LoadCursorW returns the shared system cursor, the same handle each time,
  // so comparing handles is enough.
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
}

TEST_F(ImageButtons, TheFramedPictureNeverEnlargesAndShrinksToFit) {
  TButtonForm form;
  TGPBitmap small = Solid(10, 10, Red), wide = Solid(100, 50, Blue);
  const COLORREF frame = RGB(0xB8, 0xD6, 0xFB);

  form.imgFramed.SetImage(&small);
  form.imgBare.SetImage(&small);
  const TClientSnapshot framed(form.imgFramed.Handle()), bare(form.imgBare.Handle());
  EXPECT_TRUE(Near(framed.At(0, 0), frame));
  EXPECT_TRUE(Near(framed.At(41, 41), frame));
  EXPECT_EQ(bare.At(0, 0), GetSysColor(COLOR_BTNFACE));
  // 10 × 10 in the middle of the inner 40 × 40: from 1 + 15 to 1 + 24.
  for (const TClientSnapshot* shot : {&framed, &bare}) {
    // The rectangle takes in row 20 alone. Exactly 10 red pixels across means the picture was
    // neither enlarged nor smeared at its edges.
    EXPECT_EQ(shot->Count({0, 20, 42, 21}, [](COLORREF c) { return Near(c, Rgb(Red)); }), 10);
    // Both controls put the square at 16 to 25: with a frame 1 + (40 - 10) / 2 = 16, without one
    // (42 - 10) / 2 = 16.
    EXPECT_TRUE(Near(shot->At(16, 16), Rgb(Red)));
    EXPECT_TRUE(Near(shot->At(25, 25), Rgb(Red)));
  }

  // 100 × 50 into 40 × 40: 40 × 20, from y 1 + 10.
  form.imgFramed.SetImage(&wide);
  const TClientSnapshot shrunk(form.imgFramed.Handle());
  // The scale is the smaller of 40 / 100 and 40 / 50, so 0.4. The picture then covers y 11 to 30,
  // and the points stay a pixel inside that, since interpolation may soften the outermost rows.
  for (const auto& [x, y] : {std::pair{2, 21}, {39, 21}, {20, 12}, {20, 29}}) {
    EXPECT_TRUE(Near(shrunk.At(x, y), Rgb(Blue))) << x << "," << y;
  }
  for (const auto& [x, y] : {std::pair{20, 9}, {20, 32}}) {
    EXPECT_FALSE(Near(shrunk.At(x, y), Rgb(Blue))) << x << "," << y;
  }
}

TEST_F(ImageButtons, PicturesFollowTheFormsDpi) {
  TButtonForm form;
  form.btnImage.SetImage(&red);
  TGPBitmap small = Solid(10, 10, Red);
  form.imgBare.SetImage(&small);
  RECT suggested{0, 0, 600, 400};
  // 144 DPI is 1.5 times 96. The message is sent, not posted, so the form has handled the change
  // before the snapshots are taken.
  SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

  const auto redAcross = [](const TClientSnapshot& shot, int y) {
    return shot.Count({0, y, shot.Width(), y + 1}, [](COLORREF c) { return Near(c, Rgb(Red)); });
  };
  const TClientSnapshot image(form.btnImage.Handle());
  EXPECT_EQ(image.Width(), 60);
  // The button is now 45 pixels high and row 22 is its middle. One pixel of slack allows for an
  // interpolated edge.
  EXPECT_NEAR(redAcross(image, 22), 24, 1);  // 16 at 1.5
  EXPECT_TRUE(Near(image.At(30, 22), Rgb(Red)));
  const TClientSnapshot bare(form.imgBare.Handle());
  // The control grew to 63 pixels, with 31 as its middle, and the picture to 10 × 1.5 = 15. Not
  // enlarging therefore means not beyond the size scaled for the DPI.
  EXPECT_NEAR(redAcross(bare, 31), 15, 1);
  EXPECT_TRUE(Near(bare.At(31, 31), Rgb(Red)));
}

// The order of the members matters: the panel comes before btnC, which takes its address as
// parent, and the map comes after the buttons it points to. The constructor body runs last, when
// the map is filled.
class TLatchForm : public TForm {
public:
  TLatchForm() : TForm({.Caption = u"Latches", .ClientSize = {200, 100}}) {
    for (const auto& [name, button] : Named) button->OnClick = [this] { ++Clicks; };
  }
  TPanel pnlOther{*this, {.Bounds = {0, 50, 200, 50}}};
  TSpeedButton btnA{*this, {.Bounds = {0, 0, 24, 24}, .GroupIndex = 1}};
  TSpeedButton btnB{*this, {.Bounds = {30, 0, 24, 24}, .GroupIndex = 1}};
  TSpeedButton btnC{*this, {.Bounds = {0, 0, 24, 24}, .GroupIndex = 1, .Parent = &pnlOther}};
  TSpeedButton btnE{*this, {.Bounds = {60, 0, 24, 24}, .GroupIndex = 2, .AllowAllUp = true}};
  TSpeedButton btnF{*this, {.Bounds = {90, 0, 24, 24}, .GroupIndex = 2, .AllowAllUp = true}};
  TSpeedButton btnN{*this, {.Bounds = {120, 0, 24, 24}}};
  const std::map<char, TSpeedButton*> Named{{'A', &btnA}, {'B', &btnB}, {'C', &btnC},
                                            {'E', &btnE}, {'F', &btnF}, {'N', &btnN}};
  int Clicks = 0;

  // The map is ordered by letter, so the result is alphabetical whatever the order of the clicks:
  // clicking C and then A gives "AC".
  std::string DownOnes() const {
    std::string down;
    for (const auto& [name, button] : Named) {
      if (button->Down()) down += name;
    }
    return down;
  }
};

TEST_F(ImageButtons, SpeedButtonsLatchWithinTheirGroupAndParent) {
  const struct {
    const char* name;
    const char* clicks;
    const char* down;
  } cases[] = {
      {"a button without a group never stays down", "N", ""},
      {"a click puts a group's button down", "A", "A"},
      {"without AllowAllUp a second click leaves it down", "AA", "A"},
      {"another of the group puts it up", "AB", "B"},
      {"the same group under another parent is another group", "CA", "AC"},
      {"with AllowAllUp a second click puts it up", "EE", ""},
      {"with AllowAllUp another of the group still puts it up", "EF", "F"},
      {"groups are separate", "AE", "AE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TLatchForm form;
    for (const char* name = c.clicks; *name != '\0'; ++name) Click(*form.Named.at(*name));
    EXPECT_EQ(form.DownOnes(), c.down);
    // A click counts even when it changes no latch: "AA" leaves A down throughout and still counts
    // 2.
    EXPECT_EQ(form.Clicks, static_cast<int>(std::string(c.clicks).size()));
  }
}

TEST_F(ImageButtons, SpeedButtonsClickOnlyOnAReleaseInsideAndSetDownFollowsTheLatchRules) {
  TLatchForm form;
  SendMessageW(form.btnA.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  // Moves out with the button held: x 100 lies far beyond the button's width of 24. The release
  // follows at the same outside point, so it neither clicks nor latches.
  SendMessageW(form.btnA.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 2));
  SendMessageW(form.btnA.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(100, 2));
  EXPECT_EQ(form.Clicks, 0);
  EXPECT_EQ(form.DownOnes(), "");
  EXPECT_EQ(GetCapture(), nullptr);

  // A button without a group cannot latch from code either, so N is missing from the result below.
  form.btnN.SetDown(true);
  form.btnA.SetDown(true);
  form.btnB.SetDown(true);
  form.btnB.SetDown(false);  // no AllowAllUp: stays down
  form.btnE.SetDown(true);
  form.btnE.SetDown(false);
  EXPECT_EQ(form.DownOnes(), "B");
  // SetDown changes the latches without raising OnClick, even where it puts another button of the
  // group up.
  EXPECT_EQ(form.Clicks, 0);
}

// A key on a focused image button clicks it as on a push button: Space on its release, Enter
// at once and never the form's default button; a mouse click leaves the focus where it was.
TEST_F(ImageButtons, AnImageButtonIsATabStopThatSpaceAndEnterClick) {
  const struct {
    const char* name;
    std::function<void(TButtonForm&)> press;
    int clicks;
  } cases[] = {
      {"Space", [](TButtonForm&) { TypeKey(VK_SPACE); }, 1},
      {"Enter", [](TButtonForm&) { TypeKey(VK_RETURN); }, 1},
      {"Space let go after the focus moved on",
       [](TButtonForm& Form) {
         SendMessageW(Form.btnImage.Handle(), WM_KEYDOWN, VK_SPACE, 0x00390001);
         Form.btnTitled.SetFocus();
         SendMessageW(Form.btnTitled.Handle(), WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0390001u));
       },
       0},
      {"its access key", [](TButtonForm&) { TypeKey('P'); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TButtonForm form;
    TButton btnOK{form, {.Bounds = {200, 160, 75, 25}, .Text = u"OK", .Default = true}};
    int okClicks = 0, clicks = 0;
    btnOK.OnClick = [&] { ++okClicks; };
    form.btnImage.OnClick = [&] { ++clicks; };
    form.btnImage.SetText(u"&Picture");
    form.Show();
    EXPECT_NE(GetWindowLongW(form.btnImage.Handle(), GWL_STYLE) & WS_TABSTOP, 0);
    form.btnImage.SetFocus();
    ASSERT_TRUE(form.btnImage.Focused());
    c.press(form);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(okClicks, 0);
  }
  TButtonForm form;
  form.Show();
  form.btnTitled.SetFocus();
  Click(form.btnImage);
  EXPECT_TRUE(form.btnTitled.Focused());
}

// A screen reader meets an image button as the system's push button, named by its text (an
// access key's, without the "&"), else its title, else its tooltip; its default action clicks.
TEST_F(ImageButtons, AScreenReaderMeetsAPushButtonWithAName) {
  // As on the program's windows' thread, which is in a COM apartment for the whole run.
  const TComApartment apartment;
  TButtonForm form;
  form.btnTitled.SetTitle(u"Start Recording");
  int clicks = 0;
  form.btnImage.OnClick = [&] { ++clicks; };
  form.Show();
  EXPECT_EQ(AccessibleDescription(form.btnImage.Handle()), L"button An image");
  EXPECT_EQ(AccessibleDescription(form.btnTitled.Handle()), L"button Start Recording");
  form.btnImage.SetText(u"&Picture");
  form.btnImage.SetHint(u"Another image");
  EXPECT_EQ(AccessibleDescription(form.btnImage.Handle()), L"button Picture") << "the access key's text stays the name";
  ASSERT_TRUE(DoAccessibleDefaultAction(form.btnImage.Handle()));
  RunQueuedMessages();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
