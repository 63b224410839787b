/*
 * Loads the program's pictures through GDI+ into 32-bit ARGB bitmaps, derives grey versions, turns
 * shell icons into 48-pixel pictures and supplies the fonts, brushes and backgrounds for drawing
 * rows. TImageResources and TDrawingTools register themselves as current when built, and the free
 * functions Images and DrawingTools return the current instance, so one of each has to exist
 * before drawing. A TGdiplusSession must be started before them and end after them.
 */
#include "resources/win32/ImageResource.h"

#include <commctrl.h>
#include <shellapi.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "environment/win32/SystemEnvironment.h"
#include "forms/FormStyle.h"
#include "model/InternalError.h"
#include "resources/GreyImage.h"

namespace {

// Indexed by the numeric value of TImage, so the order here has to follow the enumerators.
constexpr std::u16string_view FileNames[ImageCount] = {
    u"Function.png", u"Hotkey.png", u"Mouse.png", u"MultiKey.png", u"ShortCut.png", u"SingleKey.png",
    u"Text.png", u"Track.png", u"Invalid.png",
    u"NewProfile.png", u"Help.png", u"Edit.png", u"DropDown.png", u"Delete.png",
    u"KeyDown.png", u"KeyUp.png", u"MouseMove.png",
    u"LeftMouseDown.png", u"LeftMouseUp.png", u"RightMouseDown.png", u"RightMouseUp.png",
    u"MiddleMouseDown.png", u"MiddleMouseUp.png",
    u"ForwardDown.png", u"ForwardUp.png", u"GoBackDown.png", u"GoBackUp.png",
    u"ScrollDown.png", u"ScrollUp.png", u"ScrollLeft.png", u"ScrollRight.png",
    u"DefaultProfile.png", u"EmptyProfile.png", u"Add.gif", u"Remove.gif", u"NewItem.png",
    u"OK.png", u"Cancel.png", u"AdvancedOptions.png",
    u"More.png", u"More2.png", u"Comment.png",
};

constexpr int IconSize = 48;

// IID_IImageList, spelled out: MinGW's import libraries do not carry it.
constexpr GUID ImageListInterface = {0x46eb5926, 0x582e, 0x4017, {0x9f, 0xdf, 0xe8, 0x99, 0x8d, 0xaa, 0x09, 0x50}};

// The most recently registered instance, not owned; null while there is none. Each instance
// remembers its predecessor and puts it back on destruction.
const TImageResources* CurrentImages = nullptr;
const TDrawingTools* CurrentTools = nullptr;

// A transparent 32-bit ARGB bitmap; null when GDI+ cannot make one (out of memory).
std::unique_ptr<Gdiplus::Bitmap> NewArgbBitmap(int Width, int Height) {
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(Width, Height, PixelFormat32bppARGB);
  if (bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return bitmap;
}

// Copies Source into a new ARGB bitmap of Width × Height, scaled when the sizes differ.
// Source-copy keeps the alpha of every pixel as it is instead of blending it over nothing.
std::unique_ptr<TGPBitmap> DrawIntoArgb(Gdiplus::Image& Source, int Width, int Height) {
  auto bitmap = NewArgbBitmap(Width, Height);
  if (!bitmap) return std::make_unique<TGPBitmap>();
  {
    Gdiplus::Graphics graphics(bitmap.get());
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    if (static_cast<int>(Source.GetWidth()) != Width || static_cast<int>(Source.GetHeight()) != Height) {
      graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
      graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    }
    // Giving the size explicitly keeps GDI+ from scaling by the resolution stored in the image.
    graphics.DrawImage(&Source, 0, 0, Width, Height);
  }
  return std::make_unique<TGPBitmap>(std::move(bitmap));
}

// The rows of a 32-bit DIB, top-down; empty when the bitmap cannot be read.
std::vector<uint32_t> DibPixels(HBITMAP Bitmap, int Width, int Height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(Width) * Height);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = Width;
  // A negative height asks for top-down rows. At 32 bits per pixel there is no padding between
  // them, so pixel (x, y) is at y * Width + x.
  info.bmiHeader.biHeight = -Height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = GetDC(nullptr);
  const int lines = GetDIBits(dc, Bitmap, 0, Height, pixels.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  if (lines != Height) pixels.clear();
  return pixels;
}

// An icon as ARGB pixels. GDI+'s own FromHICON drops the alpha channel, so the colour
// bitmap is read directly; icons without alpha take their transparency from the mask.
std::unique_ptr<TGPBitmap> IconImage(HICON Icon) {
  ICONINFO info{};
  if (!GetIconInfo(Icon, &info)) return nullptr;
  // GetIconInfo hands over copies of both bitmaps; this guard deletes them on every return below.
  struct TBitmaps {
    ICONINFO& Info;
    ~TBitmaps() {
      if (Info.hbmColor) DeleteObject(Info.hbmColor);
      if (Info.hbmMask) DeleteObject(Info.hbmMask);
    }
  } owned{info};

  if (!info.hbmColor) {
    // A black-and-white icon: rare enough to leave to GDI+ as it is.
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromHICON(Icon));
    if (!bitmap || bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    return DrawIntoArgb(*bitmap, IconSize, IconSize);
  }
  BITMAP shape{};
  if (!GetObjectW(info.hbmColor, sizeof shape, &shape)) return nullptr;
  const int width = shape.bmWidth;
  const int height = shape.bmHeight;
  std::vector<uint32_t> pixels = DibPixels(info.hbmColor, width, height);
  if (pixels.empty()) return nullptr;

  bool hasAlpha = false;
  // One pixel with a non-zero top byte is enough to treat the whole icon as having alpha.
  for (uint32_t pixel : pixels) hasAlpha = hasAlpha || (pixel >> 24) != 0;
  if (!hasAlpha) {
    // Set bits of the mask read back as white and mean transparent. The alpha bytes are all zero
    // here, so the other pixels need 0xFF added to show: 0x00123456 becomes 0xFF123456. With an
    // unreadable mask the whole icon becomes opaque.
    const std::vector<uint32_t> mask = DibPixels(info.hbmMask, width, height);
    for (size_t i = 0; i < pixels.size(); ++i) {
      const bool transparent = !mask.empty() && (mask[i] & 0xFFFFFF) != 0;
      pixels[i] = transparent ? 0 : (pixels[i] | 0xFF000000u);
    }
  }
  // The bitmap only borrows the pixels, which live until the copy below is made.
  Gdiplus::Bitmap borrowed(width, height, width * 4, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(pixels.data()));
  if (borrowed.GetLastStatus() != Gdiplus::Ok) return nullptr;
  return DrawIntoArgb(borrowed, IconSize, IconSize);
}

// The face GDI's font mapper gives for Face: Face itself when it is installed, otherwise
// the system's substitute for it.
std::u16string MappedFontFace(const wchar_t* Face) {
  LOGFONTW font{};
  font.lfHeight = -12;
  font.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(font.lfFaceName, Face, LF_FACESIZE - 1);
  HFONT handle = CreateFontIndirectW(&font);
  if (!handle) return {};
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, handle);
  wchar_t face[LF_FACESIZE] = {};
  const int length = GetTextFaceW(dc, LF_FACESIZE, face);
  // A font must not be deleted while it is selected into a device context.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(handle);
  return length > 0 ? FromWide(face) : std::u16string();
}

std::unique_ptr<Gdiplus::SolidBrush> Brush(Gdiplus::ARGB Colour) {
  return std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(Colour));
}

}  // namespace

TGdiplusSession::TGdiplusSession() {
  Gdiplus::GdiplusStartupInput input;
  if (Gdiplus::GdiplusStartup(&FToken, &input, nullptr) != Gdiplus::Ok) {
    // Throwing from the constructor keeps the destructor, and so GdiplusShutdown, from running for
    // a session that did not start.
    throw std::runtime_error("GDI+ could not be started");
  }
}

// GDI+ objects have to be destroyed before this runs, so the session must outlive the images and
// the drawing tools.
TGdiplusSession::~TGdiplusSession() { Gdiplus::GdiplusShutdown(FToken); }

std::u16string_view ImageFileName(TImage Image) { return FileNames[static_cast<int>(Image)]; }

int SystemMessageBox(std::u16string_view Text, std::u16string_view Caption, uint32_t Flags) {
  return MessageBoxW(GetActiveWindow(), ToWide(Text).c_str(), ToWide(Caption).c_str(), Flags);
}

// ShowMessage may be empty, in which case a failed load is silent. Either way the caller gets an
// object without a bitmap, not null.
std::unique_ptr<TGPBitmap> LoadImageFile(const std::u16string& FileName, const TMessageBoxFunction& ShowMessage) {
  const std::wstring path = ToWide(FileName);
  Gdiplus::Image image(path.c_str());
  if (image.GetLastStatus() != Gdiplus::Ok) {
    if (ShowMessage) ShowMessage(FileName, LoadFailedCaption, MB_ICONERROR);
    return std::make_unique<TGPBitmap>();
  }
  // A GDI+ image loaded from a file keeps that file locked while it lives; the copy lets go of it
  // and brings the picture to ARGB.
  return DrawIntoArgb(image, static_cast<int>(image.GetWidth()), static_cast<int>(image.GetHeight()));
}

std::unique_ptr<TGPBitmap> MakeGreyImage(const TGPBitmap& Image) {
  if (Image.Empty()) return std::make_unique<TGPBitmap>();
  const int width = static_cast<int>(Image.Width());
  const int height = static_cast<int>(Image.Height());
  std::unique_ptr<TGPBitmap> grey = DrawIntoArgb(*Image.Get(), width, height);
  if (grey->Empty()) return grey;

  Gdiplus::Rect all(0, 0, width, height);
  Gdiplus::BitmapData data{};
  if (grey->Get()->LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB,
                            &data) != Gdiplus::Ok) {
    return grey;
  }
  auto* row = static_cast<BYTE*>(data.Scan0);
  // Stride counts bytes and may differ from width * 4, hence the step over a byte pointer while
  // each span covers just the width.
  for (int y = 0; y < height; ++y, row += data.Stride) {
    MakeGreyPixels(std::span<uint32_t>(reinterpret_cast<uint32_t*>(row), static_cast<size_t>(width)));
  }
  grey->Get()->UnlockBits(&data);
  return grey;
}

std::unique_ptr<TGPBitmap> SystemIconImage(int Index) {
  std::unique_ptr<TGPBitmap> result;
  IUnknown* list = nullptr;
  if (SUCCEEDED(SHGetImageList(SHIL_EXTRALARGE, ImageListInterface, reinterpret_cast<void**>(&list))) && list) {
    // The interface pointer doubles as the list's handle.
    if (HICON icon = ImageList_GetIcon(reinterpret_cast<HIMAGELIST>(list), Index, ILD_TRANSPARENT)) {
      result = IconImage(icon);
      // ImageList_GetIcon creates a new icon that belongs to the caller; IconImage has copied its
      // pixels by now.
      DestroyIcon(icon);
    }
    list->Release();
  }
  // Catches every failure above: no list, no icon or unreadable pixels.
  if (!result || result->Empty()) {
    // Profile rows are laid out for 48 pixels whatever the shell gives.
    auto blank = NewArgbBitmap(IconSize, IconSize);
    result = blank ? std::make_unique<TGPBitmap>(std::move(blank)) : std::make_unique<TGPBitmap>();
  }
  return result;
}

std::unique_ptr<TGPBitmap> FileIconImage(const std::u16string& FileName) {
  SHFILEINFOW info{};  // zeroed: a file the shell cannot resolve leaves index 0
  // The index refers to the system image list, whose sizes share one numbering, so it also serves
  // the extra large list in SystemIconImage.
  SHGetFileInfoW(ToWide(FileName).c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX);
  return SystemIconImage(info.iIcon);
}

TImageResources::TImageResources(std::u16string Folder, TMessageBoxFunction ShowMessage) {
  for (int i = 0; i < ImageCount; ++i) {
    // Folder and name are joined as they are, so Folder has to end with a separator.
    FImages[i] = LoadImageFile(Folder + std::u16string(FileNames[i]), ShowMessage);
  }
  for (size_t kind = 0; kind < CommandImages.size(); ++kind) {
    FGreyCommandImages[kind] = MakeGreyImage(Image(CommandImages[kind]));
  }
  FAdvancedOptionsGrey = MakeGreyImage(Image(TImage::AdvancedOptions));
  // Registered last, so an exception while loading leaves the earlier instance current.
  FPrevious = std::exchange(CurrentImages, this);
}

TImageResources::~TImageResources() {
  // An instance that is not current leaves the pointer alone. FPrevious must still exist here, so
  // nested instances have to end in reverse order of construction.
  if (CurrentImages == this) CurrentImages = FPrevious;
}

const TGPBitmap& TImageResources::CommandImage(int Kind, bool Grey) const {
  if (Kind < 0 || Kind >= static_cast<int>(CommandImages.size())) throw EInternalError();
  return Grey ? *FGreyCommandImages[Kind] : Image(CommandImages[Kind]);
}

// The first application alone decides the icon, which is asked from the shell on each call; a
// profile without applications shares one of the loaded pictures, chosen by its ID.
std::shared_ptr<TGPBitmap> TImageResources::ProfileIcon(const THookProfile& Profile) const {
  if (!Profile.m_Applications.empty()) return FileIconImage(Profile.m_Applications.front());
  return SharedImage(Profile.m_ID == DefaultProfileID ? TImage::DefaultProfile : TImage::EmptyProfile);
}

TProfileIconSetter TImageResources::IconSetter() const {
  // Captures this, so the function must not be called after these resources are gone.
  return [this](THookProfile& Profile) { SetProfileIcon(Profile); };
}

// Dereferences without a check, so a TImageResources must be alive. The free CommandImage goes
// through here too.
const TImageResources& Images() { return *CurrentImages; }

const TGPBitmap& CommandImage(int Kind, bool Grey) { return Images().CommandImage(Kind, Grey); }

TDrawingTools::TDrawingTools(bool ThemesEnabled) {
  FFontFace = MappedFontFace(L"Tahoma");
  if (!FFontFace.empty()) {
    FFamily = std::make_unique<Gdiplus::FontFamily>(ToWide(FFontFace).c_str());
    if (FFamily->GetLastStatus() != Gdiplus::Ok || !FFamily->IsAvailable()) FFamily.reset();
  }
  // Raw because it may point either to FFamily or to the shared generic family, which belongs to
  // GDI+ and must not be deleted.
  const Gdiplus::FontFamily* family = FFamily.get();
  if (!family) {
    // GDI+ cannot use what GDI mapped to (a bitmap font, say): its own sans serif then.
    family = Gdiplus::FontFamily::GenericSansSerif();
    wchar_t name[LF_FACESIZE] = {};
    family->GetFamilyName(name);
    FFontFace = FromWide(name);
  }
  using Gdiplus::FontStyleBold;
  using Gdiplus::FontStyleRegular;
  // In pixels at 96 DPI, like every position of a row: PrepareGraphics scales both alike to
  // the window's DPI (a size in points would follow the device's DPI a second time).
  const auto font = [family](float Points, INT Style) {
    return std::make_unique<Gdiplus::Font>(family, PointsAt96Dpi(Points), Style, Gdiplus::UnitPixel);
  };
  FTitleFont = font(12.0f, FontStyleBold);
  FHeadingFont = font(10.0f, FontStyleBold);
  FTextFont = font(9.0f, FontStyleRegular);
  FSmallFont = font(8.0f, FontStyleRegular);

  FTextBrush = Brush(0xFF000000);
  FSelectedTextBrush = Brush(0xFF000000);
  // Half-transparent black, so disabled text takes on some of the background.
  FDisabledTextBrush = Brush(0x80000000);
  FDetailBrush = Brush(0xFF151C71);
  // Without themes a selected row has the warm gradient, on which dark blue reads poorly.
  if (!ThemesEnabled) FSelectedDetailBrush = Brush(0xF07ADC7A);
  FSeparatorPen = std::make_unique<Gdiplus::Pen>(Gdiplus::Color(0xFFA0A0A0), 1.0f);
  FPrevious = std::exchange(CurrentTools, this);
}

TDrawingTools::~TDrawingTools() {
  if (CurrentTools == this) CurrentTools = FPrevious;
}

const TDrawingTools& DrawingTools() { return *CurrentTools; }

void PrepareGraphics(Gdiplus::Graphics& Graphics, UINT Dpi) {
  // At 144 DPI the factor is 1.5, so a position of 10 lands on pixel 15. The scale multiplies the
  // transform already set, so a second call on the same Graphics would make it 2.25.
  if (Dpi != 96) Graphics.ScaleTransform(static_cast<float>(Dpi) / 96.0f, static_cast<float>(Dpi) / 96.0f);
  Graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
  Graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQuality);
  Graphics.SetCompositingQuality(Gdiplus::CompositingQualityHighQuality);
  Graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
}

// Runs clockwise from the top left corner; GDI+ counts angles clockwise from the right, so 180 is
// the left end of an arc. For a 100 by 20 rectangle at (0, 0) the top edge runs from 4 to 96 and
// the right-hand arcs sit in boxes starting at 92. Sides shorter than 8 would make the corners
// overlap.
std::unique_ptr<Gdiplus::GraphicsPath> RoundRectPath(int X, int Y, int Width, int Height) {
  constexpr int Radius = 4;
  constexpr int Diameter = 2 * Radius;
  const int right = X + Width;
  const int bottom = Y + Height;
  auto path = std::make_unique<Gdiplus::GraphicsPath>();
  path->AddArc(X, Y, Diameter, Diameter, 180.0f, 90.0f);
  path->AddLine(X + Radius, Y, right - Radius, Y);
  path->AddArc(right - Diameter, Y, Diameter, Diameter, 270.0f, 90.0f);
  path->AddLine(right, Y + Radius, right, bottom - Radius);
  path->AddArc(right - Diameter, bottom - Diameter, Diameter, Diameter, 0.0f, 90.0f);
  path->AddLine(right - Radius, bottom, X + Radius, bottom);
  path->AddArc(X, bottom - Diameter, Diameter, Diameter, 90.0f, 90.0f);
  path->AddLine(X, bottom - Radius, X, Y + Radius);
  path->CloseFigure();
  return path;
}

void DrawSelectedRowBackground(Gdiplus::Graphics& Graphics, int X, int Y, int Width, int Height) {
  // One unit in on every side leaves room for the outline: a 100 by 48 row gives a 98 by 46 path.
  const std::unique_ptr<Gdiplus::GraphicsPath> path = RoundRectPath(X + 1, Y + 1, Width - 2, Height - 2);
  Gdiplus::Pen outline(Gdiplus::Color(0xFF84ACDD), 1.0f);
  Graphics.DrawPath(&outline, path.get());

  // The gradient spans the full row height, a little more than the path, so it does not start to
  // repeat inside it. SetInterpolationColors below replaces the two colours given here.
  Gdiplus::LinearGradientBrush fill(Gdiplus::Point(X, Y), Gdiplus::Point(X, Y + Height), Gdiplus::Color(0xFFFDF1E3),
                                    Gdiplus::Color(0xFFFFFDD0));
  // Two stops at 0.4 make the hard edge between the pale top and the warm bottom.
  const Gdiplus::Color colours[] = {Gdiplus::Color(0xFFFDF1E3), Gdiplus::Color(0xFFFDDFBB),
                                    Gdiplus::Color(0xFFFFCE69), Gdiplus::Color(0xFFFFFDD0)};
  const Gdiplus::REAL positions[] = {0.0f, 0.4f, 0.4f, 1.0f};
  fill.SetInterpolationColors(colours, positions, 4);
  Graphics.FillPath(&fill, path.get());
}

void DrawRowBackground(Gdiplus::Graphics& Graphics, int X, int Y, int Width, int Height) {
  Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
  Graphics.FillRectangle(&white, X, Y, Width, Height);
}

uint32_t ButtonTextColor() {
  return ButtonTextColorFor(StyleButtonText(), GetSysColor(COLOR_BTNTEXT));
}

uint32_t ButtonTextColorFor(std::optional<uint32_t> StyleButtonText, COLORREF SystemButtonText) {
  if (StyleButtonText) {
    // The channel sum runs from 0 to 765, and 384 is just above the middle: 0xC0C0C0 gives 576 and
    // so white, 0x404040 gives 192 and so black.
    const uint32_t sum = ((*StyleButtonText >> 16) & 0xFF) + ((*StyleButtonText >> 8) & 0xFF) + (*StyleButtonText & 0xFF);
    return sum >= 384 ? 0xFFFFFF : 0x000000;
  }
  // COLORREF keeps red in the lowest byte, so the channels are put in order anew: 0x00332211
  // becomes 0x112233.
  return (static_cast<uint32_t>(GetRValue(SystemButtonText)) << 16) |
         (static_cast<uint32_t>(GetGValue(SystemButtonText)) << 8) | GetBValue(SystemButtonText);
}

// Hands out pointers to pictures this object holds, so the result must not be used after it is
// gone.
TItemPictures TImageResources::ItemPictures() const {
  TItemPictures pictures;
  for (int kind = 0; kind < static_cast<int>(KindCount); ++kind) {
    pictures.Kinds[kind] = &CommandImage(kind, false);
    // The grey pictures follow the coloured ones: a kind's coloured picture is at its own number,
    // its grey one KindCount places later.
    pictures.Kinds[KindCount + kind] = &CommandImage(kind, true);
  }
  // The event pictures by the file each event kind names.
  for (std::size_t event = 0; event < EventPictureFiles.size(); ++event) {
    for (int image = 0; image < ImageCount; ++image) {
      if (ImageFileName(static_cast<TImage>(image)) == EventPictureFiles[event]) {
        pictures.Events[event] = &Image(static_cast<TImage>(image));
      }
    }
  }
  return pictures;
}
