/*
 * Has a window paint its client area into an off-screen 32-bit bitmap and keeps a copy of the
 * pixels, which can then be looked up, counted or compared with another snapshot. The copy is
 * taken once, in the constructor, so a later change in the window shows only in a new snapshot.
 * The message pump beside it empties the thread's queue and returns without waiting for more.
 */
#pragma once
// A window's client area as the window paints it (WM_PRINTCLIENT), read back pixel by pixel.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "forms/ScopedWin.h"

class TClientSnapshot {
public:
  explicit TClientSnapshot(HWND Window) {
    RECT client{};
    GetClientRect(Window, &client);
    FWidth = client.right;
    FHeight = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = FWidth;
    info.bmiHeader.biHeight = -FHeight;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    TGdiObject<HBITMAP> bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const HGDIOBJ previous = SelectObject(dc, bitmap.Get());
    SendMessageW(Window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
    // GDI may batch its drawing; it has to be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    FPixels.assign(pixels, pixels + static_cast<std::size_t>(FWidth) * FHeight);
    // A bitmap can't be deleted while it is selected into a device context, and its owner frees it
    // at the end of this scope.
    SelectObject(dc, previous);
    DeleteDC(dc);
  }

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  COLORREF At(int X, int Y) const {
    const uint32_t pixel = FPixels[static_cast<std::size_t>(Y) * FWidth + X];  // 0x00RRGGBB
    // A COLORREF holds red in its lowest byte, so the order is reversed: the pixel 0x00112233
    // becomes 0x00332211.
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  }
  // The pixels of the rectangle that pass the test.
  int Count(const RECT& Area, const std::function<bool(COLORREF)>& Test) const {
    int count = 0;
    // Right and bottom are exclusive: {0, 0, 2, 3} covers 6 pixels.
    for (int y = Area.top; y < Area.bottom; ++y) {
      for (int x = Area.left; x < Area.right; ++x) count += Test(At(x, y)) ? 1 : 0;
    }
    return count;
  }
  int Count(COLORREF Colour) const {
    return Count({0, 0, FWidth, FHeight}, [Colour](COLORREF Pixel) { return Pixel == Colour; });
  }
  bool operator==(const TClientSnapshot& Other) const {
    // The sizes count too, as 2 by 3 and 3 by 2 pixels give lists of equal length.
    return FWidth == Other.FWidth && FHeight == Other.FHeight && FPixels == Other.FPixels;
  }

private:
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint32_t> FPixels;
};

// Handles everything queued for this thread, as the message loop would.
inline void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}
