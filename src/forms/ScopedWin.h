#pragma once
// Owners of the system's handles: each frees its handle exactly once, in its destructor.
#include <windows.h>

#include <objbase.h>

#include <utility>

// A window this program created. DestroyWindow on destruction, unless the window is gone
// already (its parent took it down) and the owner was told so through Release.
// A single-threaded COM apartment for the calling thread while this lives; a thread already
// in one stays in it.
class TComApartment {
public:
  TComApartment() : FResult(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~TComApartment() {
    if (SUCCEEDED(FResult)) CoUninitialize();
  }
  TComApartment(const TComApartment&) = delete;
  TComApartment& operator=(const TComApartment&) = delete;

private:
  HRESULT FResult;
};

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

// A window's client-area device context, for painting over what the window painted; the
// screen's (no window) for measuring and font queries.
class TWindowDC {
public:
  explicit TWindowDC(HWND Window) : FWindow(Window), FDC(GetDC(Window)) {}
  TWindowDC(const TWindowDC&) = delete;
  TWindowDC& operator=(const TWindowDC&) = delete;
  ~TWindowDC() {
    if (FDC != nullptr) ReleaseDC(FWindow, FDC);
  }
  HDC Get() const { return FDC; }

private:
  HWND FWindow;
  HDC FDC;
};

class TScreenDC : public TWindowDC {
public:
  TScreenDC() : TWindowDC(nullptr) {}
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
