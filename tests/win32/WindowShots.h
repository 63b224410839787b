#pragma once
// Windows shown for real and saved as pictures under build/screenshots/, to be looked at.
#include <windows.h>
// GDI+ needs the COM types that WIN32_LEAN_AND_MEAN leaves out of <windows.h>.
#include <objidl.h>

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <string>

#include "TestFolders.h"
#include "environment/win32/SystemEnvironment.h"
#include "forms/Form.h"
#include "forms/ScopedWin.h"

// The window as the screen shows it, saved as build/screenshots/<Name>.png. Needs GDI+
// started (TGdiplusSession).
inline void SaveScreenshot(HWND Window, const std::u16string& Name) {
  Sleep(200);  // Wine hands a window's painting to the X server a moment later
  RECT rect{};
  GetWindowRect(Window, &rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  TScreenDC screen;
  const HDC memory = CreateCompatibleDC(screen.Get());
  TGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
  const HGDIOBJ previous = SelectObject(memory, bitmap.Get());
  BitBlt(memory, 0, 0, width, height, screen.Get(), rect.left, rect.top, SRCCOPY);
  SelectObject(memory, previous);
  DeleteDC(memory);
  CreateDirectoryW(ToWide(ScreenshotFolder()).c_str(), nullptr);
  Gdiplus::Bitmap image(bitmap.Get(), nullptr);
  const CLSID png = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
  EXPECT_EQ(image.Save(ToWide(ScreenshotFolder() + Name + u".png").c_str(), &png, nullptr), Gdiplus::Ok);
}

// Shows the form and handles what its showing queued (painting above all).
inline void ShowAndSettle(TForm& Form) {
  Form.Show();
  UpdateWindow(Form.Handle());
  for (int round = 0; round < 20; ++round) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
}
