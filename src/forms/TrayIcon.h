#pragma once
// The program's icon in the notification area. It has a hidden window of its own for the
// shell's messages: top-level, because a message-only window would miss the shell's
// broadcast after a restart of the task bar, on which a shown icon is added again. Removed
// when the object goes away. Main thread only.
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <string_view>

#include "forms/Menus.h"
#include "forms/ScopedWin.h"

class TTrayIcon {
public:
  TTrayIcon();
  ~TTrayIcon();
  TTrayIcon(const TTrayIcon&) = delete;
  TTrayIcon& operator=(const TTrayIcon&) = delete;

  bool Visible() const { return FVisible; }
  // Adds or removes the icon; true when the shell did. A shown icon that the shell could
  // not take (no task bar yet) is added once the task bar starts.
  bool SetVisible(bool Visible);
  // The tip over the icon: at most 127 characters are shown.
  void SetHint(std::u16string_view Hint);
  const std::u16string& Hint() const { return FHint; }
  // Not owned. At first the program's icon, or the system's application icon without one.
  void SetIcon(HICON Icon);
  HICON Icon() const { return FIcon; }
  // A balloon with the information icon over the shown icon, for about TimeoutMs (the
  // system may keep it longer); true when the shell took it. Titles beyond 63 and texts
  // beyond 255 characters are cut.
  bool ShowBalloon(std::u16string_view Title, std::u16string_view Text, UINT TimeoutMs);

  std::function<void()> OnClick;  // the left button went up over the icon
  std::function<void()> OnDblClick;
  std::function<void()> OnBalloonClick;
  // Shown at the pointer when the right button goes up over the icon; not owned.
  TPopupMenu* PopupMenu = nullptr;

  // The window that receives the shell's messages about the icon, the icon's number there
  // and the message that carries the mouse and balloon events in its lParam.
  HWND Handle() const { return FWindow.Get(); }
  static constexpr UINT IconId = 1;
  static constexpr UINT CallbackMessage = WM_APP + 1;

private:
  static LRESULT CALLBACK WndProc(HWND Window, UINT Message, WPARAM wParam, LPARAM lParam);
  bool HandleMessage(UINT Message, LPARAM lParam);
  void IconEvent(UINT Event);
  // The icon's identity, callback, icon and tip; Flags says which the shell should take.
  NOTIFYICONDATAW Data(UINT Flags) const;
  bool Tell(DWORD ShellMessage, UINT Flags) const;

  std::u16string FHint;
  HICON FIcon;
  bool FVisible = false;
  UINT FTaskbarCreated;
  TOwnedWindow FWindow;
};
