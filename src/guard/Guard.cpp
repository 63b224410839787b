#include "Guard.h"

#include <cstdint>

// Every copy of the program in the session meets in two named objects, whatever folder it
// was started from: a second copy loads another file of this library, so a shared data
// section would be its own. Names without a prefix live in the session's namespace.
namespace {

// Its existence says a copy runs; other software looks for it too.
constexpr wchar_t MutexName[] = L"CorvantaTapwellMutex";
constexpr wchar_t BlockName[] = L"CorvantaTapwellInstance";

// The named memory every copy maps: it starts at zero with the first copy and ends with
// the last one.
struct TSharedBlock {
  volatile LONG Window;
  volatile LONG Instances;
};

// Mapped on first use for the rest of the process: the block lives as long as any copy
// holds it. A plain pointer rather than a guarded static, whose run-time support would
// bring a thread library with handlers that then run on every thread and exception of the
// program. Null when the system refuses the block.
TSharedBlock* volatile g_Block = nullptr;

TSharedBlock* SharedBlock() {
  if (g_Block != nullptr) return g_Block;
  const HANDLE mapping =
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(TSharedBlock), BlockName);
  if (mapping == nullptr) return nullptr;
  void* const view = MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(TSharedBlock));
  if (view == nullptr) {
    CloseHandle(mapping);
    return nullptr;
  }
  // The handle stays open: the block's name lives only as long as a handle does. When
  // another thread got here first, its view stays and this one goes.
  if (InterlockedCompareExchangePointer(reinterpret_cast<PVOID volatile*>(&g_Block), view, nullptr) != nullptr) {
    UnmapViewOfFile(view);
    CloseHandle(mapping);
  }
  return g_Block;
}

}  // namespace

extern "C" LONG WINAPI InstanceGuard(HWND* window) {
  // Never closed: the mutex lives exactly as long as an instance does.
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexName);
  const bool first = mutex == nullptr || GetLastError() != ERROR_ALREADY_EXISTS;
  TSharedBlock* const block = SharedBlock();
  LONG count = first ? 1 : 2;
  HWND published = nullptr;
  if (block != nullptr) {
    if (first) {
      // The block may still be held by a copy on its way out: its window is no one's now.
      block->Window = 0;
      block->Instances = 1;
    } else {
      // The mutex decides; the count only numbers the later copies.
      count = InterlockedIncrement(&block->Instances);
      if (count < 2) count = 2;
      // Window handles carry 32 significant bits; widen with the sign as the system does.
      published = reinterpret_cast<HWND>(static_cast<intptr_t>(block->Window));
    }
  }
  if (window != nullptr) *window = published;
  return count;
}

extern "C" HWND WINAPI SetInstanceWindow(HWND window) {
  if (TSharedBlock* const block = SharedBlock()) {
    block->Window = static_cast<LONG>(reinterpret_cast<intptr_t>(window));
  }
  return window;
}
