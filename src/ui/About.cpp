#include "ui/About.h"

#include <shellapi.h>

#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "environment/Product.h"
#include "platform/FileSystem.h"
#include "resources/Language.h"

namespace {

constexpr int ClientWidth = 496;

// A language text used as a format: each "%s" takes the next argument, "%%" is "%".
std::u16string FormatText(std::u16string_view Format, std::initializer_list<std::u16string_view> Args) {
  std::u16string result;
  auto next = Args.begin();
  for (std::size_t i = 0; i < Format.size(); ++i) {
    const char16_t following = i + 1 < Format.size() ? Format[i + 1] : u'\0';
    if (Format[i] == u'%' && (following == u's' || following == u'%')) {
      if (following == u'%') {
        result += u'%';
      } else if (next != Args.end()) {
        result += *next++;
      }
      ++i;
      continue;
    }
    result += Format[i];
  }
  return result;
}

std::unique_ptr<TGPBitmap> LoadLogo(const std::u16string& Folder) {
  // A file that cannot be read ends the window's creation instead of a message and an
  // empty picture, as for the program's other pictures: the caller's barrier reports it.
  const auto fail = [](std::u16string_view Text, std::u16string_view Caption, uint32_t) -> int {
    throw std::runtime_error(Utf16ToUtf8(Caption) + "\n" + Utf16ToUtf8(Text));
  };
  return LoadImageFile(Folder + u"Logo.png", fail);
}

}  // namespace

TfrmAbout& TfrmAbout::Create(HWND Owner, const std::u16string& Folder) {
  auto* form = new TfrmAbout(Owner, LoadLogo(Folder));
  form->SetFreeOnClose(true);
  return *form;
}

TfrmAbout::TfrmAbout(HWND Owner, std::unique_ptr<TGPBitmap> Logo)
    : TForm({.Owner = Owner, .ClientSize = {ClientWidth, 414}}),
      FLogo(std::move(Logo)) {
  OpenLink = [this](const std::u16string& Url) {
    // A failure is not reported: the shell has told the user already, where it could.
    ShellExecuteW(Handle(), L"open", ToWide(Url).c_str(), L"", L"", SW_SHOWMAXIMIZED);
  };
  lblCopyright.OnClick = [this](int, const std::u16string& Url) {
    if (!Url.empty()) OpenLink(Url);
  };
  FormCreate();
}

void TfrmAbout::FormCreate() {
  SetCaption(FormatText(LookupText(u"About"), {ProductTitle}));
  btnClose.SetText(LookupText(u"Close"));
  const std::u16string about = std::u16string(NoticeLine) + u"\n" + LookupText(u"ABOUT_HINT2") + u"\n" +
                               LookupText(u"ABOUT_HINT3");
  const std::u16string mailto = u"mailto:" + std::u16string(SupportEmailAddress);
  lblCopyright.SetText(FormatText(about, {HomePageAddress, HomePageAddress, mailto, SupportEmailAddress}));
  lblVersion.SetText(FormatText(LookupText(u"Version"), {GetVersionText()}));
  imgLogo.SetImage(FLogo.get());
}

bool TfrmAbout::HandleMessage(UINT Message, WPARAM wParam, LPARAM, LRESULT&) {
  if (Message == WM_SHOWWINDOW && wParam != FALSE) FormShow();
  return false;
}

void TfrmAbout::FormShow() {
  const int ideal = lblCopyright.IdealHeight(lblCopyright.Bounds().Width);
  TBounds text = lblCopyright.Bounds();
  text.Height = ideal + 4;
  lblCopyright.SetBounds(text);
  TBounds version = lblVersion.Bounds();
  version.Top = text.Top + ideal + 12;
  lblVersion.SetBounds(version);
  TBounds button = btnClose.Bounds();
  button.Top = version.Top + version.Height + 2;
  btnClose.SetBounds(button);
  SetClientSize(ClientWidth, button.Top + button.Height + 8);
  CenterOverOwner();  // over the owner again at the new height
}
