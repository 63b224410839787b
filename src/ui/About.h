#pragma once
// The about window: the logo, the notice line with the links to the home page and the
// support address, and the program's version. It grows or shrinks with its text when it is
// shown, and frees itself once closed: make it with Create and show it.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "controls/GraphicsGPImage.h"
#include "environment/win32/SystemEnvironment.h"
#include "resources/win32/ImageResource.h"
#include "forms/Bevel.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/LinkLabel.h"

class TfrmAbout : public TForm {
public:
  // Centred over Owner. Folder holds "Logo.png" and ends with a separator. Throws, before
  // any window exists, when the logo cannot be loaded.
  static TfrmAbout& Create(HWND Owner, const std::u16string& Folder = ResourceDir());

  // Opens a link's address: the browser or mail program through the shell unless replaced.
  std::function<void(const std::u16string& Url)> OpenLink;

private:
  TfrmAbout(HWND Owner, std::unique_ptr<TGPBitmap> Logo);

  // Owned here, shown by imgLogo: made before it and gone after it.
  std::unique_ptr<TGPBitmap> FLogo;

public:
  // Its inner area (one pixel in from each edge) is the logo's 480 x 290, at (8, 8).
  TGraphicsGPImage imgLogo{*this, {.Bounds = {7, 7, 482, 292}, .NoBorder = true}};
  TBevel bvlSeparator{*this, {.Bounds = {8, 302, 480, 2}}};
  // First in Tab order, so it has the focus when the window opens: Enter closes the window
  // instead of opening the first link.
  TButton btnClose{*this, {.Bounds = {413, 380, 75, 25}, .Default = true, .Cancel = true,
                           .ModalResult = TModalResult::Cancel}};
  TLinkLabel lblCopyright{*this, {.Bounds = {8, 312, 480, 40}}};
  TLabel lblVersion{*this, {.Bounds = {8, 364, 480, 14}, .NoPrefix = true}};

protected:
  bool HandleMessage(UINT Message, WPARAM wParam, LPARAM lParam, LRESULT& Result) override;

private:
  void FormCreate();
  // The text's own height decides where the version line, the button and the bottom edge go.
  void FormShow();
};
