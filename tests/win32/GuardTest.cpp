// The instance guard library, loaded the way the program's loader sees it.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

using InstanceGuardFn = LONG(WINAPI*)(HWND*);
using SetInstanceWindowFn = HWND(WINAPI*)(HWND);

class GuardLibrary : public ::testing::Test {
protected:
  void SetUp() override {
    m_Library = LoadLibraryW(L"Tapwell.dll");
    ASSERT_NE(m_Library, nullptr);
  }
  void TearDown() override {
    if (m_Library != nullptr) FreeLibrary(m_Library);
  }
  FARPROC Ordinal(WORD number) const {
    return GetProcAddress(m_Library, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(number)));
  }
  // Entry points come back untyped; pass through the generic function type to retype them.
  template <typename Fn>
  Fn OrdinalAs(WORD number) const {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(Ordinal(number)));
  }
  HMODULE m_Library = nullptr;
};

TEST_F(GuardLibrary, ExportsItsTwoEntryPointsByOrdinalOnly) {
  EXPECT_NE(Ordinal(1), nullptr);
  EXPECT_NE(Ordinal(2), nullptr);
  EXPECT_EQ(GetProcAddress(m_Library, "InstanceGuard"), nullptr);
  EXPECT_EQ(GetProcAddress(m_Library, "SetInstanceWindow"), nullptr);
}

TEST_F(GuardLibrary, CountsCallsAndHandsOverThePublishedWindow) {
  auto instanceGuard = OrdinalAs<InstanceGuardFn>(1);
  auto setInstanceWindow = OrdinalAs<SetInstanceWindowFn>(2);
  ASSERT_NE(instanceGuard, nullptr);
  ASSERT_NE(setInstanceWindow, nullptr);

  HWND published = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0xDEAD));
  HWND seen = published;
  const LONG first = instanceGuard(&seen);
  EXPECT_EQ(seen, nullptr) << "nothing was published yet";
  EXPECT_EQ(instanceGuard(&seen), first + 1);

  EXPECT_EQ(setInstanceWindow(published), published);
  EXPECT_EQ(instanceGuard(&seen), first + 2);
  EXPECT_EQ(seen, published);

  HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"CorvantaTapwellMutex");
  EXPECT_NE(mutex, nullptr) << "the named mutex exists while an instance runs";
  if (mutex != nullptr) CloseHandle(mutex);
}

}  // namespace
