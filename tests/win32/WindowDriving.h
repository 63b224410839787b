#pragma once
// Driving the system's own modal loops (pop-up menus, common dialogs) from inside, as a
// user would: a timer of the thread finds the window the loop shows and acts on it. And the
// clipboard, as another program fills it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

#include "forms/Form.h"
#include "forms/UiThread.h"

// A shown top-level window of this thread with that class ("#32768" a menu, "#32770" a
// dialog), or null.
inline HWND ShownThreadWindow(const wchar_t* ClassName) {
  struct TSearch {
    std::wstring_view ClassName;
    HWND Found = nullptr;
  } search{ClassName};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND Window, LPARAM Data) -> BOOL {
        auto& search = *reinterpret_cast<TSearch*>(Data);
        wchar_t name[64];
        const int length = GetClassNameW(Window, name, 64);
        if (!IsWindowVisible(Window) || search.ClassName != std::wstring_view(name, static_cast<std::size_t>(length))) {
          return TRUE;
        }
        search.Found = Window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// A shown form of this thread of that class, or null.
template <typename TFormClass>
TFormClass* ShownForm() {
  TFormClass* found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND Window, LPARAM Data) -> BOOL {
        auto* form = dynamic_cast<TFormClass*>(TForm::FromHandle(Window));
        if (form == nullptr || !IsWindowVisible(Window)) return TRUE;
        *reinterpret_cast<TFormClass**>(Data) = form;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// While a modal loop runs, calls Step every tick with its window once it is shown, until
// Step returns true. A loop still running after some seconds is ended with GiveUp, so that
// a fault fails the test instead of hanging it.
class TModalDriver {
public:
  TModalDriver(const wchar_t* ClassName, std::function<bool(HWND)> Step, std::function<void(HWND)> GiveUp)
      : FClassName(ClassName), FStep(std::move(Step)), FGiveUp(std::move(GiveUp)) {
    FTimer.OnTimer = [this] { Tick(); };
    FTimer.SetEnabled(true);
  }

  // The loop had to be ended from outside.
  bool GaveUp() const { return FGaveUp; }

private:
  static constexpr int TicksAllowed = 100;  // 5 seconds

  void Tick() {
    const HWND window = ShownThreadWindow(FClassName);
    if (window == nullptr) return;
    if (++FTicks > TicksAllowed) {
      FGaveUp = true;
      FTimer.SetEnabled(false);
      FGiveUp(window);
    } else if (FStep(window)) {
      FTimer.SetEnabled(false);
    }
  }

  const wchar_t* FClassName;
  std::function<bool(HWND)> FStep;
  std::function<void(HWND)> FGiveUp;
  TTimer FTimer{50};
  int FTicks = 0;
  bool FGaveUp = false;
};

// Handles every message queued now: what the hook side posted to the windows (a captured
// hotkey, recorded events) arrives as it does with the message loop turning.
inline void RunQueuedMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Lets the message loop run, timers included, until Done holds; false when it still does
// not after Seconds (a fault, which the caller reports).
inline bool RunMessagesUntil(const std::function<bool()>& Done, DWORD Seconds = 10) {
  const DWORD start = GetTickCount();
  while (!Done()) {
    if (GetTickCount() - start > Seconds * 1000) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    RunQueuedMessages();
  }
  return true;
}

// Runs the form's modal loop over messages posted beforehand; a form that does not close in
// time is closed, so that a fault fails the test instead of hanging it.
inline TModalResult ShowModalWithin(TForm& Form) {
  SetTimer(Form.Handle(), 1, 5000, [](HWND Window, UINT, UINT_PTR, DWORD) { PostMessageW(Window, WM_CLOSE, 0, 0); });
  const TModalResult result = Form.ShowModal();
  KillTimer(Form.Handle(), 1);
  return result;
}

// Puts Text on the clipboard, as a copy in another program would.
inline void CopyToClipboard(std::u16string_view Text) {
  if (OpenClipboard(nullptr) == FALSE) {
    ADD_FAILURE() << "the clipboard could not be opened";
    return;
  }
  EmptyClipboard();
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (Text.size() + 1) * sizeof(char16_t));
  auto* characters = static_cast<char16_t*>(GlobalLock(memory));
  std::copy(Text.begin(), Text.end(), characters);
  characters[Text.size()] = u'\0';
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// The caret after an edit's text, where typing and pasting go on.
inline void CaretToEnd(HWND Edit) {
  const int end = GetWindowTextLengthW(Edit);
  SendMessageW(Edit, EM_SETSEL, static_cast<WPARAM>(end), end);
}

// A key typed on the window with the focus while the modifiers Held are down, handled as
// the program's message loop handles it (the dialog keyboard and the forms' shortcuts
// first). The thread's key state says the modifiers are down until the key's messages,
// and whatever modal loop they open, have been handled.
inline void TypeKey(WPARAM Key, const std::vector<BYTE>& Held = {}) {
  BYTE before[256];
  GetKeyboardState(before);
  BYTE pressed[256];
  std::copy(std::begin(before), std::end(before), std::begin(pressed));
  bool alt = false;
  for (const BYTE modifier : Held) {
    pressed[modifier] |= 0x80;
    alt = alt || modifier == VK_MENU;
  }
  SetKeyboardState(pressed);
  // F10 and Alt combinations come as system keys.
  const bool system = alt || Key == VK_F10;
  const UINT scan = MapVirtualKeyW(static_cast<UINT>(Key), MAPVK_VK_TO_VSC);
  const HWND target = GetFocus();
  PostMessageW(target, system ? WM_SYSKEYDOWN : WM_KEYDOWN, Key, static_cast<LPARAM>(1 | (scan << 16)));
  PostMessageW(target, system ? WM_SYSKEYUP : WM_KEYUP, Key, static_cast<LPARAM>(1 | (scan << 16) | 0xC0000000u));
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!TForm::IsFormMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  SetKeyboardState(before);
}
