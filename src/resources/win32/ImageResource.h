#pragma once
// The program's pictures and the drawing tools the lists share (GDI+). The pictures are
// PNG and GIF files of the resource folder, loaded once at start-up as 32-bit ARGB bitmaps
// and shared by every window for the whole run; windows only point to them.
//
// Lifetime: every GDI+ object, these pictures and the profile icons included, must be gone
// before GDI+ shuts down, so start-up creates the TGdiplusSession before anything else and
// lets it go last.
#include <windows.h>
// GDI+ needs the COM types that WIN32_LEAN_AND_MEAN leaves out of <windows.h>.
#include <objidl.h>

#include <gdiplus.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/ProfileDefines.h"
#include "persistence/ProfileStore.h"
#include "resources/ItemTexts.h"

// A picture as the rest of the program holds it (the portable core only names the type).
// An empty picture, standing in for a file that could not be loaded, has no bitmap: its
// size is 0 × 0, and GDI+ draws nothing when handed its null Get().
class TGPBitmap {
public:
  TGPBitmap() = default;
  explicit TGPBitmap(std::unique_ptr<Gdiplus::Bitmap> Bitmap) : FBitmap(std::move(Bitmap)) {}

  Gdiplus::Bitmap* Get() const { return FBitmap.get(); }
  bool Empty() const { return FBitmap == nullptr; }
  UINT Width() const { return FBitmap ? FBitmap->GetWidth() : 0; }
  UINT Height() const { return FBitmap ? FBitmap->GetHeight() : 0; }

private:
  std::unique_ptr<Gdiplus::Bitmap> FBitmap;
};

// GDI+ started for as long as the object lives. Sessions may nest.
class TGdiplusSession {
public:
  // Throws std::runtime_error when GDI+ cannot start: without it the program has no pictures.
  TGdiplusSession();
  ~TGdiplusSession();
  TGdiplusSession(const TGdiplusSession&) = delete;
  TGdiplusSession& operator=(const TGdiplusSession&) = delete;

private:
  ULONG_PTR FToken = 0;
};

// The pictures of the resource folder, in load order.
enum class TImage : int {
  Function, Hotkey, Mouse, MultiKey, ShortCut, SingleKey, Text, Track, Invalid,
  NewProfile, Help, Edit, DropDown, Delete,
  KeyDown, KeyUp, MouseMove,
  LeftMouseDown, LeftMouseUp, RightMouseDown, RightMouseUp, MiddleMouseDown, MiddleMouseUp,
  ForwardDown, ForwardUp, GoBackDown, GoBackUp,
  ScrollDown, ScrollUp, ScrollLeft, ScrollRight,
  DefaultProfile, EmptyProfile, Add, Remove, NewItem, OK, Cancel, AdvancedOptions,
  More, More2, Comment,
};
inline constexpr int ImageCount = static_cast<int>(TImage::Comment) + 1;
std::u16string_view ImageFileName(TImage Image);

// The picture of each command kind 0-8.
inline constexpr std::array<TImage, 9> CommandImages = {
    TImage::SingleKey, TImage::MultiKey, TImage::Mouse, TImage::Text, TImage::Track,
    TImage::ShortCut, TImage::Hotkey, TImage::Function, TImage::Invalid,
};

// MessageBoxW's parameters and result. The failure of a picture goes through one of these,
// so tests can take the message instead of a window that waits for a click.
using TMessageBoxFunction =
    std::function<int(std::u16string_view Text, std::u16string_view Caption, uint32_t Flags)>;
// MessageBoxW over the active window.
int SystemMessageBox(std::u16string_view Text, std::u16string_view Caption, uint32_t Flags);

// The caption of a picture that cannot be loaded: the words as the program has always shown them.
inline constexpr std::u16string_view LoadFailedCaption = u"Faild to load file.";

// The picture file as a new 32-bit ARGB bitmap of its own size. A file GDI+ cannot read is
// shown by name (LoadFailedCaption, error icon) and yields an empty picture: the program goes on.
std::unique_ptr<TGPBitmap> LoadImageFile(const std::u16string& FileName,
                                         const TMessageBoxFunction& ShowMessage = SystemMessageBox);
// A greyed, lightened copy for disabled looks (GreyPixel on every pixel); empty for empty.
std::unique_ptr<TGPBitmap> MakeGreyImage(const TGPBitmap& Image);
// The icon at Index of the system's extra-large icon list as a new 48 × 48 ARGB bitmap
// (converted in memory, no scratch file). Transparent when the list has no such icon.
std::unique_ptr<TGPBitmap> SystemIconImage(int Index);
// The shell's icon of a file. A file the shell cannot resolve gets the list's first icon.
std::unique_ptr<TGPBitmap> FileIconImage(const std::u16string& FileName);

// The image set of the program. Loading it in the constructor makes it the program's set
// (Images()) until it is destroyed; the set it replaced, if any, then comes back.
class TImageResources {
public:
  // Folder ends with a separator (ResourceDir() for the program). One message per file that
  // cannot be loaded, in load order.
  explicit TImageResources(std::u16string Folder, TMessageBoxFunction ShowMessage = SystemMessageBox);
  ~TImageResources();
  TImageResources(const TImageResources&) = delete;
  TImageResources& operator=(const TImageResources&) = delete;

  const TGPBitmap& Image(TImage Image) const { return *FImages[static_cast<int>(Image)]; }
  // For holders that need their own reference (profiles).
  const std::shared_ptr<TGPBitmap>& SharedImage(TImage Image) const { return FImages[static_cast<int>(Image)]; }
  // The picture of a command kind 0-8, or its grey copy for a disabled item. Throws
  // EInternalError for any other kind.
  const TGPBitmap& CommandImage(int Kind, bool Grey) const;
  // The pictures item rows and event rows show, as the item texts take them.
  TItemPictures ItemPictures() const;
  // The disabled look of the send-mode buttons.
  const TGPBitmap& AdvancedOptionsGrey() const { return *FAdvancedOptionsGrey; }

  // A profile's icon: the shell icon of its first program, made for it alone; without
  // programs, the shared DefaultProfile picture for the default profile and the
  // EmptyProfile picture for any other.
  std::shared_ptr<TGPBitmap> ProfileIcon(const THookProfile& Profile) const;
  void SetProfileIcon(THookProfile& Profile) const { Profile.m_Icon = ProfileIcon(Profile); }
  // SetProfileIcon for the profile store. The set must outlive the store.
  TProfileIconSetter IconSetter() const;

private:
  std::array<std::shared_ptr<TGPBitmap>, ImageCount> FImages;
  std::array<std::unique_ptr<TGPBitmap>, CommandImages.size()> FGreyCommandImages;
  std::unique_ptr<TGPBitmap> FAdvancedOptionsGrey;
  const TImageResources* FPrevious = nullptr;
};

// The program's image set; only while one exists.
const TImageResources& Images();
// Images().CommandImage: what item rows and the kind list draw.
const TGPBitmap& CommandImage(int Kind, bool Grey);

// The fonts, brushes and pen of the list rows, created once. Creating them makes them the
// program's tools (DrawingTools()) until they are destroyed, like TImageResources.
class TDrawingTools {
public:
  // ThemesEnabled chooses the detail colour of selected rows.
  explicit TDrawingTools(bool ThemesEnabled);
  ~TDrawingTools();
  TDrawingTools(const TDrawingTools&) = delete;
  TDrawingTools& operator=(const TDrawingTools&) = delete;

  // Sized in pixels at 96 DPI (PointsAt96Dpi): drawn through PrepareGraphics they follow
  // the window's DPI.
  const Gdiplus::Font& TitleFont() const { return *FTitleFont; }      // 12 pt bold
  const Gdiplus::Font& HeadingFont() const { return *FHeadingFont; }  // 10 pt bold
  const Gdiplus::Font& TextFont() const { return *FTextFont; }        // 9 pt
  const Gdiplus::Font& SmallFont() const { return *FSmallFont; }      // 8 pt
  const Gdiplus::SolidBrush& TextBrush() const { return *FTextBrush; }
  const Gdiplus::SolidBrush& SelectedTextBrush() const { return *FSelectedTextBrush; }
  const Gdiplus::SolidBrush& DisabledTextBrush() const { return *FDisabledTextBrush; }
  const Gdiplus::SolidBrush& DetailBrush() const { return *FDetailBrush; }
  // DetailBrush itself when themes are on.
  const Gdiplus::SolidBrush& SelectedDetailBrush() const {
    return FSelectedDetailBrush ? *FSelectedDetailBrush : *FDetailBrush;
  }
  const Gdiplus::Pen& SeparatorPen() const { return *FSeparatorPen; }
  // Tahoma, or the face the system puts in its place when Tahoma is not installed.
  const std::u16string& FontFace() const { return FFontFace; }

private:
  std::u16string FFontFace;
  std::unique_ptr<Gdiplus::FontFamily> FFamily;
  std::unique_ptr<Gdiplus::Font> FTitleFont, FHeadingFont, FTextFont, FSmallFont;
  std::unique_ptr<Gdiplus::SolidBrush> FTextBrush, FSelectedTextBrush, FDisabledTextBrush, FDetailBrush,
      FSelectedDetailBrush;
  std::unique_ptr<Gdiplus::Pen> FSeparatorPen;
  const TDrawingTools* FPrevious = nullptr;
};

// The program's drawing tools; only while they exist.
const TDrawingTools& DrawingTools();

// Drawing quality for a row: ClearType grid-fit text, high-quality interpolation and
// compositing, anti-aliased lines. Rows and buttons are drawn in units of 96 DPI; Dpi, the
// window's, scales them (and the tools' fonts) to the screen.
void PrepareGraphics(Gdiplus::Graphics& Graphics, UINT Dpi = 96);
// A font size in points as pixels at 96 DPI.
constexpr float PointsAt96Dpi(float Points) { return Points * 96.0f / 72.0f; }
// A closed rectangle with corners rounded at radius 4, clockwise from the top-left corner.
std::unique_ptr<Gdiplus::GraphicsPath> RoundRectPath(int X, int Y, int Width, int Height);
// Row backgrounds when the desktop theme is off: a selected row is a rounded, outlined
// two-tone gradient; any other row is white.
void DrawSelectedRowBackground(Gdiplus::Graphics& Graphics, int X, int Y, int Width, int Height);
void DrawRowBackground(Gdiplus::Graphics& Graphics, int X, int Y, int Width, int Height);

// The title colour of image-and-title buttons, 0xRRGGBB (ready to take an alpha byte).
uint32_t ButtonTextColor();
// The rule behind it: a style's colour turns into white or black for contrast (white when
// red + green + blue is at least 384); otherwise the system colour (a COLORREF, 0x00BBGGRR).
uint32_t ButtonTextColorFor(std::optional<uint32_t> StyleButtonText, COLORREF SystemButtonText);
