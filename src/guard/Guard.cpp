#include "Guard.h"

#include <cstdint>

// One block shared by every process that has the library loaded: it starts at zero when
// the first process loads the library and ends with the last one.
namespace {
__attribute__((section("Shared"), shared)) volatile LONG g_windowSlot = 0;
__attribute__((section("Shared"), shared)) volatile LONG g_instanceCounter = 0;
}  // namespace

extern "C" LONG WINAPI InstanceGuard(HWND* window) {
  // Never closed: the mutex lives exactly as long as an instance does, so other
  // software can tell that one runs.
  CreateMutexW(nullptr, FALSE, L"CorvantaTapwellMutex");
  if (window != nullptr) {
    // Window handles carry 32 significant bits; widen with the sign as the system does.
    *window = reinterpret_cast<HWND>(static_cast<intptr_t>(g_windowSlot));
  }
  return InterlockedIncrement(&g_instanceCounter);
}

extern "C" HWND WINAPI SetInstanceWindow(HWND window) {
  g_windowSlot = static_cast<LONG>(reinterpret_cast<intptr_t>(window));
  return window;
}
