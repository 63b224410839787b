/*
 * Keeps the registered palettes, the index of the current one and two brushes made from it in one
 * function-local object that every function here reaches through Styles(). Selecting a style, or
 * registering the current one anew, remakes the brushes, and selecting also marks the thread's
 * forms for repainting. The colour hook then answers each message with a ready brush instead of
 * making one.
 */
#include "ui/forms/FormStyle.h"

#include <algorithm>
#include <deque>

#include "ui/forms/Form.h"
#include "ui/forms/ScopedWin.h"

namespace {

struct TStyles {
  // A deque, so that the references handed out stay valid as styles are added.
  std::deque<TFormStyle> Known{TFormStyle{std::u16string(SystemStyleName)}};
  // An index into Known, where entries are appended or overwritten but not erased, so it stays in
  // range. At 0 it names the system style, so a current style exists before anything is
  // registered.
  std::size_t Current = 0;
  // The current style's brushes, made when it becomes current.
  TBrush Background;
  TBrush ButtonFace;
};

TStyles& Styles() {
  static TStyles styles;
  return styles;
}

void MakeBrushes(TStyles& styles) {
  const TFormStyle& style = styles.Known[styles.Current];
  styles.Background.Reset(style.Native ? nullptr : CreateSolidBrush(style.Background));
  styles.ButtonFace.Reset(style.Native ? nullptr : CreateSolidBrush(style.ButtonFace));
}

BOOL CALLBACK RepaintForm(HWND Window, LPARAM) {
  // The enumeration also delivers top-level windows of this thread that are no TForm; those are
  // passed over.
  if (TForm::FromHandle(Window) != nullptr) {
    RedrawWindow(Window, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  }
  // FALSE would end the enumeration at this window.
  return TRUE;
}

}  // namespace

void RegisterFormStyle(const TFormStyle& Style) {
  TStyles& styles = Styles();
  const auto known = std::find_if(styles.Known.begin(), styles.Known.end(),
                                  [&](const TFormStyle& style) { return style.Name == Style.Name; });
  if (known == styles.Known.end()) {
    styles.Known.push_back(Style);
    return;
  }
  *known = Style;
  // Without this, the hook would pair the new text colours with brushes of the replaced palette.
  if (static_cast<std::size_t>(known - styles.Known.begin()) == styles.Current) MakeBrushes(styles);
}

const TFormStyle* FindFormStyle(std::u16string_view Name) {
  for (const TFormStyle& style : Styles().Known) {
    if (style.Name == Name) return &style;
  }
  return nullptr;
}

const TFormStyle& CurrentFormStyle() { return Styles().Known[Styles().Current]; }

bool SelectFormStyle(std::u16string_view Name) {
  TStyles& styles = Styles();
  for (std::size_t i = 0; i < styles.Known.size(); ++i) {
    if (styles.Known[i].Name != Name) continue;
    styles.Current = i;
    // Comes after Current is set, which it reads, and before the repaint, whose colour messages
    // ask for these brushes.
    MakeBrushes(styles);
    EnumThreadWindows(GetCurrentThreadId(), RepaintForm, 0);
    return true;
  }
  return false;
}

HBRUSH FormStyleColors(UINT Message, HDC DC) {
  TStyles& styles = Styles();
  const TFormStyle& style = styles.Known[styles.Current];
  if (style.Native) return nullptr;
  const bool button = Message == WM_CTLCOLORBTN;
  SetTextColor(DC, button ? style.ButtonText : style.Text);
  // The colour behind the text matches the brush returned below; otherwise the text would stand in
  // a box of another colour.
  SetBkColor(DC, button ? style.ButtonFace : style.Background);
  return button ? styles.ButtonFace.Get() : styles.Background.Get();
}
