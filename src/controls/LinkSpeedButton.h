#pragma once
// A text button that looks like a link: its title in the style's link colour, underlined
// while the pointer is over it, with a thin frame that rises under the pointer and sinks
// while pressed, and the hand pointer. The button takes the size of its title, measured
// with the program's drawing tools (DrawingTools()).
#include <string>
#include <string_view>

#include "controls/SpeedButton.h"
#include "resources/win32/ImageResource.h"

class TLinkSpeedButton : public TSpeedButton {
public:
  TLinkSpeedButton(TForm& Form, const TSpeedButtonArgs& Args);

  const std::u16string& Title() const { return FTitle; }
  // A new title resizes the button to it (its left and top stay); the same title again
  // leaves the button as it is.
  void SetTitle(std::u16string_view Title);

protected:
  void Paint(HDC DC, const RECT& Client) override;

private:
  void DrawUnderline(Gdiplus::Graphics& Graphics, const std::wstring& Title, const Gdiplus::Brush& Brush) const;

  std::u16string FTitle;
};
