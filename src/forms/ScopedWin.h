#pragma once
// Owners of the system's handles: each frees its handle exactly once, in its destructor.
#include <windows.h>

#include <utility>

// A window this program created. DestroyWindow on destruction, unless the window is gone
// already (its parent took it down) and the owner was told so through Release.
class TOwnedWindow {
public:
  TOwnedWindow() = default;
  explicit TOwnedWindow(HWND Window) : FWindow(Window) {}
  TOwnedWindow(const TOwnedWindow&) = delete;
  TOwnedWindow& operator=(const TOwnedWindow&) = delete;
  ~TOwnedWindow() { Reset(); }

  HWND Get() const { return FWindow; }
  HWND Release() { return std::exchange(FWindow, nullptr); }
  void Reset(HWND Window = nullptr) {
    if (FWindow != nullptr && FWindow != Window) DestroyWindow(FWindow);
    FWindow = Window;
  }

private:
  HWND FWindow = nullptr;
};

// A GDI object: font, brush, pen, bitmap.
template <typename THandle>
class TGdiObject {
public:
  TGdiObject() = default;
  explicit TGdiObject(THandle Handle) : FHandle(Handle) {}
  TGdiObject(TGdiObject&& Other) noexcept : FHandle(std::exchange(Other.FHandle, nullptr)) {}
  TGdiObject& operator=(TGdiObject&& Other) noexcept {
    if (this != &Other) Reset(std::exchange(Other.FHandle, nullptr));
    return *this;
  }
  TGdiObject(const TGdiObject&) = delete;
  TGdiObject& operator=(const TGdiObject&) = delete;
  ~TGdiObject() { Reset(); }

  THandle Get() const { return FHandle; }
  explicit operator bool() const { return FHandle != nullptr; }
  void Reset(THandle Handle = nullptr) {
    if (FHandle != nullptr) DeleteObject(FHandle);
    FHandle = Handle;
  }

private:
  THandle FHandle = nullptr;
};

using TFont = TGdiObject<HFONT>;
using TBrush = TGdiObject<HBRUSH>;

// The screen's device context, for measuring and font queries.
class TScreenDC {
public:
  TScreenDC() : FDC(GetDC(nullptr)) {}
  TScreenDC(const TScreenDC&) = delete;
  TScreenDC& operator=(const TScreenDC&) = delete;
  ~TScreenDC() {
    if (FDC != nullptr) ReleaseDC(nullptr, FDC);
  }
  HDC Get() const { return FDC; }

private:
  HDC FDC;
};

// An open registry key.
class TRegistryKey {
public:
  TRegistryKey() = default;
  TRegistryKey(const TRegistryKey&) = delete;
  TRegistryKey& operator=(const TRegistryKey&) = delete;
  ~TRegistryKey() {
    if (FKey != nullptr) RegCloseKey(FKey);
  }
  HKEY Get() const { return FKey; }
  // For the Reg…Ex call that opens it.
  HKEY* Receive() { return &FKey; }

private:
  HKEY FKey = nullptr;
};
