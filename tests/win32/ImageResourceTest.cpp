// The pictures and drawing tools, made with the real GDI+ from the pictures this build renders.
#include "resources/win32/ImageResource.h"

#include "TestFolders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/InternalError.h"
#include "persistence/ProfileStore.h"
#include "platform/FileSystem.h"
#include "resources/GreyImage.h"
#include "environment/win32/SystemEnvironment.h"
#include "forms/FormStyle.h"

namespace {

constexpr std::u16string_view Notepad = u"C:\\windows\\notepad.exe";

// Cuts each UTF-16 unit down to a char, which is right for ASCII only. It serves for names in test
// output.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// Binary mode keeps the bytes as they are on disk; text mode would change line endings and stop at
// a Ctrl+Z. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::u16string& path) {
  std::ifstream file(ToWide(path).c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The size a PNG or GIF file declares in its header.
std::pair<UINT, UINT> DeclaredSize(const std::u16string& path) {
  const std::string bytes = ReadFile(path);
  // Goes through unsigned char, since a byte of 0x80 or more could turn negative as a char and
  // spoil the bits it is combined with. A file that is too short makes at throw.
  const auto byte = [&](size_t i) { return static_cast<UINT>(static_cast<unsigned char>(bytes.at(i))); };
  if (bytes.compare(0, 4, "\x89PNG") == 0) {
    // PNG stores width and height with the highest byte first: 00 00 00 30 is 48. GIF, below,
    // stores two bytes each with the lowest first, so 30 00 is 48 there.
    return {byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19),
            byte(20) << 24 | byte(21) << 16 | byte(22) << 8 | byte(23)};
  }
  return {byte(6) | byte(7) << 8, byte(8) | byte(9) << 8};  // GIF's logical screen
}

std::vector<uint32_t> Pixels(const TGPBitmap& image) {
  std::vector<uint32_t> pixels(static_cast<size_t>(image.Width()) * image.Height());
  // An empty image has no bitmap to lock, so it has to leave before Get is used.
  if (pixels.empty()) return pixels;
  Gdiplus::Rect all(0, 0, static_cast<INT>(image.Width()), static_cast<INT>(image.Height()));
  Gdiplus::BitmapData data{};
  data.Width = image.Width();
  data.Height = image.Height();
  // Four bytes a pixel with no padding, and a positive stride for top-down order, so pixel (x, y)
  // lands at y × width + x.
  data.Stride = static_cast<INT>(image.Width() * 4);
  data.PixelFormat = PixelFormat32bppARGB;
  data.Scan0 = pixels.data();
  // With the user buffer flag GDI+ writes straight into the vector, converted to 32-bit ARGB. The
  // vector must not be resized until UnlockBits.
  EXPECT_EQ(image.Get()->LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                                  PixelFormat32bppARGB, &data),
            Gdiplus::Ok);
  image.Get()->UnlockBits(&data);
  return pixels;
}

// Visible means an alpha above zero; the colour alone does not count, so a bitmap that was only
// allocated is told apart from one that was drawn.
bool HasVisiblePixels(const TGPBitmap& image) {
  for (uint32_t pixel : Pixels(image)) {
    if ((pixel >> 24) != 0) return true;
  }
  return false;
}

struct TMessage {
  std::u16string Text;
  std::u16string Caption;
  uint32_t Flags;
  bool operator==(const TMessage&) const = default;
};

// GDI+ for the whole suite, and the message boxes taken instead of shown.
class ImageTest : public testing::Test {
protected:
  static void SetUpTestSuite() { Session = new TGdiplusSession(); }
  static void TearDownTestSuite() {
    delete Session;
    Session = nullptr;
  }

  // The function holds a pointer to the fixture, so it may be called only while the test is alive.
  // It copies the text, since the views are not its own to keep, and answers like a user who
  // pressed OK.
  TMessageBoxFunction Capture() {
    return [this](std::u16string_view text, std::u16string_view caption, uint32_t flags) {
      Messages.push_back({std::u16string(text), std::u16string(caption), flags});
      return IDOK;
    };
  }

  // A folder of its own under the temporary folder, removed afterwards.
  std::u16string MakeTempFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    Folder = FromWide(temp) + u"tapwell-images-" + FromWide(std::to_wstring(GetCurrentProcessId())) + u"\\";
    CreateDirectoryW(ToWide(Folder).c_str(), nullptr);
    return Folder;
  }
  void TearDown() override {
    // An empty name means that the test made no folder. Without this check the pattern below would
    // be a bare "*" and would delete files in the current directory.
    if (Folder.empty()) return;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(ToWide(Folder + u"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        // The search also returns "." and "..", on which DeleteFileW simply fails.
        // RemoveDirectoryW below needs the folder to be empty, so the files have to go first.
        DeleteFileW(ToWide(Folder + FromWide(found.cFileName)).c_str());
      } while (FindNextFileW(search, &found));
      FindClose(search);
    }
    RemoveDirectoryW(ToWide(Folder).c_str());
  }

  static TGdiplusSession* Session;
  std::vector<TMessage> Messages;
  std::u16string Folder;
};
TGdiplusSession* ImageTest::Session = nullptr;

using ImageResources = ImageTest;

TEST_F(ImageResources, EveryPictureLoadsAs32BitArgbAtItsOwnSize) {
  const TImageResources images(PictureFolder(), Capture());
  EXPECT_TRUE(Messages.empty()) << Narrow(Messages.empty() ? u"" : Messages[0].Text);
  // The pictures are numbered from 0 without gaps up to ImageCount, so the cast reaches each of
  // them.
  for (int i = 0; i < ImageCount; ++i) {
    const TImage id = static_cast<TImage>(i);
    const std::u16string file = PictureFolder() + std::u16string(ImageFileName(id));
    SCOPED_TRACE(Narrow(ImageFileName(id)));
    const TGPBitmap& image = images.Image(id);
    ASSERT_FALSE(image.Empty());
    EXPECT_EQ(image.Get()->GetPixelFormat(), PixelFormat32bppARGB);
    // The expected size is read from the file's bytes, independently of GDI+, which would
    // otherwise be checked against itself.
    const auto [width, height] = DeclaredSize(file);
    EXPECT_EQ(image.Width(), width);
    EXPECT_EQ(image.Height(), height);
    // Drawn into the new bitmap, not merely sized like the file.
    EXPECT_TRUE(HasVisiblePixels(image));
  }
}

TEST_F(ImageResources, AMissingOrUnreadablePictureIsShownByNameInLoadOrderAndLeftEmpty) {
  const std::u16string folder = MakeTempFolder();
  for (int i = 0; i < ImageCount; ++i) {
    const std::u16string name(ImageFileName(static_cast<TImage>(i)));
    // Left out of the copy, this picture stands for a missing file. Help.png is copied and then
    // overwritten below, so it exists but cannot be read as a picture.
    if (name == u"Mouse.png") continue;
    CopyFileW(ToWide(PictureFolder() + name).c_str(), ToWide(folder + name).c_str(), FALSE);
  }
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // set tries to load it.
  std::ofstream(ToWide(folder + u"Help.png").c_str(), std::ios::binary) << "not a picture";

  const TImageResources images(folder, Capture());
  EXPECT_EQ(Messages, (std::vector<TMessage>{{folder + u"Mouse.png", u"Faild to load file.", MB_ICONERROR},
                                             {folder + u"Help.png", u"Faild to load file.", MB_ICONERROR}}));
  for (int i = 0; i < ImageCount; ++i) {
    const TImage id = static_cast<TImage>(i);
    // Compares two truth values, so it fails both when one of the two pictures is filled and when
    // another one is empty.
    EXPECT_EQ(images.Image(id).Empty(), id == TImage::Mouse || id == TImage::Help) << Narrow(ImageFileName(id));
  }
  EXPECT_EQ(images.Image(TImage::Mouse).Width(), 0u);
  EXPECT_TRUE(images.CommandImage(2, true).Empty());  // the mouse kind's grey copy too
}

TEST_F(ImageResources, CommandPicturesByKindWithTheirGreyCopies) {
  const TImageResources images(PictureFolder(), Capture());
  // The position in this table is the kind's number: kind 2 is the mouse picture, for example.
  const TImage byKind[] = {TImage::SingleKey, TImage::MultiKey, TImage::Mouse,    TImage::Text,   TImage::Track,
                           TImage::ShortCut,  TImage::Hotkey,   TImage::Function, TImage::Invalid};
  const auto expectGreyOf = [](const TGPBitmap& grey, const TGPBitmap& original) {
    ASSERT_FALSE(grey.Empty());
    EXPECT_NE(grey.Get(), original.Get());
    EXPECT_EQ(grey.Get()->GetPixelFormat(), PixelFormat32bppARGB);
    // The expected pixels come from greying a copy of the original in place, so the bitmap has to
    // match the shared grey rule exactly, pixel by pixel.
    std::vector<uint32_t> expected = Pixels(original);
    MakeGreyPixels(expected);
    EXPECT_EQ(Pixels(grey), expected);
  };
  for (int kind = 0; kind < 9; ++kind) {
    SCOPED_TRACE(kind);
    // Compares addresses: the coloured command picture is the set's own image, not a copy of it.
    EXPECT_EQ(&images.CommandImage(kind, false), &images.Image(byKind[kind]));
    expectGreyOf(images.CommandImage(kind, true), images.Image(byKind[kind]));
  }
  expectGreyOf(images.AdvancedOptionsGrey(), images.Image(TImage::AdvancedOptions));
  // Valid kinds are 0 to 8, so 9 and -1 are the first values outside on either side.
  EXPECT_THROW(images.CommandImage(9, false), EInternalError);
  EXPECT_THROW(images.CommandImage(-1, true), EInternalError);
  // Greying an empty picture gives an empty picture and not a null pointer, so the result can be
  // used without a check.
  EXPECT_TRUE(MakeGreyImage(TGPBitmap())->Empty());
}

TEST_F(ImageResources, TheLatestSetIsTheProgramsUntilItGoes) {
  const TImageResources outer(PictureFolder(), Capture());
  {
    const TImageResources inner(PictureFolder(), Capture());
    EXPECT_EQ(&Images(), &inner);
    // The free function has to answer from the inner set, so the address must be that of the inner
    // set's grey copy.
    EXPECT_EQ(&CommandImage(4, true), &inner.CommandImage(4, true));
  }
  // The outer set is current again once the inner one is destroyed, so sets nest like a stack.
  EXPECT_EQ(&Images(), &outer);
}

using ImageIcons = ImageTest;

TEST_F(ImageIcons, ProgramIconsAre48By48) {
  const struct {
    std::u16string file;
    bool visible;
  } cases[] = {
      {std::u16string(Notepad), true},
      // The shell cannot resolve it: the list's first icon, still 48 × 48.
      {u"C:\\no such folder\\nothing.exe", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.file));
    const std::unique_ptr<TGPBitmap> icon = FileIconImage(c.file);
    ASSERT_FALSE(icon->Empty());
    EXPECT_EQ(icon->Get()->GetPixelFormat(), PixelFormat32bppARGB);
    EXPECT_EQ(icon->Width(), 48u);
    EXPECT_EQ(icon->Height(), 48u);
    if (c.visible) {
      EXPECT_TRUE(HasVisiblePixels(*icon));
    }
  }
  // 1 << 20 is 1,048,576, far beyond the icons in the system's list. The result still has the full
  // size but stays transparent.
  const std::unique_ptr<TGPBitmap> outOfRange = SystemIconImage(1 << 20);
  EXPECT_EQ(outOfRange->Width(), 48u);
  EXPECT_FALSE(HasVisiblePixels(*outOfRange));
}

TEST_F(ImageIcons, ProfilesShowTheirFirstProgramOrTheSharedPicture) {
  const TImageResources images(PictureFolder(), Capture());
  constexpr TGUID Other{0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};
  // A named null pointer, so that the reference member in the table has something to refer to for
  // the whole loop.
  const std::shared_ptr<TGPBitmap> none;
  const struct {
    const char* name;
    TGUID id;
    std::vector<std::u16string> applications;
    const std::shared_ptr<TGPBitmap>& shared;  // null: an icon made for the profile alone
  } cases[] = {
      {"default", DefaultProfileID, {}, images.SharedImage(TImage::DefaultProfile)},
      {"no programs", Other, {}, images.SharedImage(TImage::EmptyProfile)},
      {"programs", Other, {std::u16string(Notepad), u"C:\\windows\\regedit.exe"}, none},
      {"default with programs", DefaultProfileID, {std::u16string(Notepad)}, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    THookProfile profile;
    profile.m_ID = c.id;
    profile.m_Applications = c.applications;
    images.SetProfileIcon(profile);
    ASSERT_TRUE(profile.m_Icon);
    if (c.shared) {
      EXPECT_EQ(profile.m_Icon, c.shared);
    } else {
      // A count of 1 means that the profile alone holds the icon; nothing else, such as a cache,
      // keeps a share.
      EXPECT_EQ(profile.m_Icon.use_count(), 1);
      EXPECT_EQ(profile.m_Icon->Width(), 48u);
    }
  }
}

// The store hands out icons through the set: a new default profile and a profile read back.
TEST_F(ImageIcons, TheProfileStoreGivesIconsThroughTheSet) {
  const TImageResources images(PictureFolder(), Capture());
  const std::u16string folder = MakeTempFolder();
  const std::unique_ptr<TFileSystem> fileSystem = CreateFileSystem();
  // The store refers to the file system and gets its icons through the set, so both are declared
  // before it and outlive it.
  TProfileStore store(*fileSystem, std::filesystem::path(ToWide(folder)), images.IconSetter());

  THookProfileList list;
  store.EnsureDefaultProfile(list, u"Default Profile");
  ASSERT_EQ(list.FCount, 1);
  EXPECT_EQ(list.Get(0).m_Icon, images.SharedImage(TImage::DefaultProfile));

  // No icon is given to this profile here, so the one found after reading the file back must have
  // been made while loading.
  THookProfile bound;
  bound.m_ID = {0x0BADF00D, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  bound.m_Applications = {std::u16string(Notepad)};
  const std::filesystem::path path = store.ProfileFilePath(bound.m_ID);
  ASSERT_TRUE(store.SaveProfileFile(bound, path).Ok);
  const TProfileFileResult read = store.LoadProfileFile(path);
  ASSERT_TRUE(read.Profile);
  ASSERT_TRUE(read.Profile->m_Icon);
  EXPECT_EQ(read.Profile->m_Icon->Width(), 48u);
  EXPECT_TRUE(HasVisiblePixels(*read.Profile->m_Icon));
}

using ImageDrawing = ImageTest;

TEST_F(ImageDrawing, ToolsAreTheDescribedFontsBrushesAndPen) {
  for (const bool themes : {true, false}) {
    SCOPED_TRACE(themes ? "themes on" : "themes off");
    const TDrawingTools tools(themes);
    EXPECT_EQ(&DrawingTools(), &tools);
    EXPECT_FALSE(tools.FontFace().empty());
    const struct {
      const Gdiplus::Font& font;
      float points;
      INT style;
    } fonts[] = {{tools.TitleFont(), 12, Gdiplus::FontStyleBold},
                 {tools.HeadingFont(), 10, Gdiplus::FontStyleBold},
                 {tools.TextFont(), 9, Gdiplus::FontStyleRegular},
                 {tools.SmallFont(), 8, Gdiplus::FontStyleRegular}};
    for (const auto& f : fonts) {
      ASSERT_EQ(f.font.GetLastStatus(), Gdiplus::Ok);
      EXPECT_TRUE(f.font.IsAvailable());
      // Points turn into pixels at 96 DPI: 12 points are 12 × 96 / 72 = 16 pixels and 9 points are
      // 12. The font itself therefore does not depend on the screen's DPI.
      EXPECT_FLOAT_EQ(f.font.GetSize(), f.points * 96.0f / 72.0f);
      EXPECT_EQ(f.font.GetStyle(), f.style);
      EXPECT_EQ(f.font.GetUnit(), Gdiplus::UnitPixel);
      Gdiplus::FontFamily family;
      f.font.GetFamily(&family);
      wchar_t name[LF_FACESIZE] = {};
      family.GetFamilyName(name);
      EXPECT_EQ(FromWide(name), tools.FontFace());
    }
    const auto colour = [](const Gdiplus::SolidBrush& brush) {
      Gdiplus::Color c;
      brush.GetColor(&c);
      return c.GetValue();
    };
    EXPECT_EQ(colour(tools.TextBrush()), 0xFF000000u);
    EXPECT_EQ(colour(tools.SelectedTextBrush()), 0xFF000000u);
    EXPECT_EQ(colour(tools.DisabledTextBrush()), 0x80000000u);
    EXPECT_EQ(colour(tools.DetailBrush()), 0xFF151C71u);
    if (themes) {
      // With themes on it is the very same brush, hence the comparison of addresses; with themes
      // off it has a colour of its own.
      EXPECT_EQ(&tools.SelectedDetailBrush(), &tools.DetailBrush());
    } else {
      EXPECT_EQ(colour(tools.SelectedDetailBrush()), 0xF07ADC7Au);
    }
    Gdiplus::Color pen;
    tools.SeparatorPen().GetColor(&pen);
    EXPECT_EQ(pen.GetValue(), 0xFFA0A0A0u);
    EXPECT_EQ(tools.SeparatorPen().GetWidth(), 1.0f);
  }
}

// Paints into a transparent bitmap and reads the pixels back.
class Canvas {
public:
  Canvas(int width, int height)
      : FImage(std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB)), FGraphics(FImage.Get()) {}
  Gdiplus::Graphics& Graphics() { return FGraphics; }
  uint32_t At(int x, int y) {
    // GDI+ may hold drawing back, so it has to be finished before a pixel is read.
    FGraphics.Flush(Gdiplus::FlushIntentionSync);
    Gdiplus::Color c;
    FImage.Get()->GetPixel(x, y, &c);
    return c.GetValue();
  }

private:
  TGPBitmap FImage;
  Gdiplus::Graphics FGraphics;
};

uint32_t Blue(uint32_t argb) { return argb & 0xFF; }
uint32_t Alpha(uint32_t argb) { return argb >> 24; }

TEST_F(ImageDrawing, RowBackgrounds) {
  Canvas plain(80, 30);
  DrawRowBackground(plain.Graphics(), 10, 5, 50, 20);
  // The fill leaves out its right and bottom ends: x runs from 10 to 59 and y from 5 to 24. The
  // first and last pixels are checked here, their outer neighbours at 9 and 60 below.
  EXPECT_EQ(plain.At(10, 5), 0xFFFFFFFFu);
  EXPECT_EQ(plain.At(59, 24), 0xFFFFFFFFu);
  EXPECT_EQ(Alpha(plain.At(9, 5)), 0u);
  EXPECT_EQ(Alpha(plain.At(60, 24)), 0u);

  Canvas selected(100, 40);
  DrawSelectedRowBackground(selected.Graphics(), 0, 0, 100, 40);
  // Rounded corners leave the very corners bare; the edge at 40 % splits pale from warm.
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 1}, {98, 1}, {1, 38}, {98, 38}}) {
    EXPECT_EQ(Alpha(selected.At(x, y)), 0u) << x << "," << y;
  }
  // 40 % of the height of 40 is row 16, so rows 14 and 18 lie on either side of the edge. Blue
  // tells the colours apart best: 0xBB against 0x69, with the limits 0xB0 and 0x80 in between.
  const uint32_t pale = selected.At(50, 14);  // just above the edge: near #FDDFBB
  const uint32_t warm = selected.At(50, 18);  // just below it: near #FFCE69
  EXPECT_EQ(Alpha(pale), 0xFFu);
  EXPECT_EQ(Alpha(warm), 0xFFu);
  EXPECT_GE(Blue(pale), 0xB0u);
  EXPECT_LE(Blue(warm), 0x80u);
  EXPECT_GE(Blue(selected.At(50, 37)), 0xB0u);  // the bottom lightens again towards #FFFDD0
}

// A style's colour is not used as it is: its three channels are added up, and 384 or more gives
// white, less gives black. Without a style the system's colour is passed on.
TEST_F(ImageDrawing, ButtonTextFollowsTheStyleOrTheSystem) {
  const struct {
    std::optional<uint32_t> style;
    COLORREF system;
    uint32_t expected;
  } cases[] = {
      {std::nullopt, RGB(0x11, 0x22, 0x33), 0x112233},  // the system's colour, turned into RGB order
      {0xFFFFFF, RGB(0, 0, 0), 0xFFFFFF},
      {0x808080, RGB(0, 0, 0), 0xFFFFFF},  // 384: light enough
      {0x80807F, RGB(0, 0, 0), 0x000000},  // 383
      {0x0000FF, RGB(0xFF, 0xFF, 0xFF), 0x000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ButtonTextColorFor(c.style, c.system), c.expected) << std::hex << c.style.value_or(0xDEAD);
  }
  TPalette pale{};
  pale.Name = u"Pale";
  pale.ButtonText = 0xE0E0E0;
  // The style is shared state that ButtonTextColor reads without arguments. 0xE0 three times is
  // 672, light enough for white, although the palette asked for 0xE0E0E0.
  SetStyle(pale.Name, &pale);
  EXPECT_EQ(ButtonTextColor(), 0xFFFFFFu);
  // Takes the style away again while the local palette still exists, so that neither it nor its
  // colours reach a later test.
  SetStyle(u"", nullptr);
}

}  // namespace
