// The key tables built from the system's real keyboard layout (US under Wine + Xvfb).
#include <windows.h>

#include "platform/win32/Win32Platform.h"

#include <gtest/gtest.h>

#include "model/HotkeyCode.h"
#include "model/VirtualKeyUtils.h"

namespace {

class SystemKeyTables : public ::testing::Test {
protected:
  // The tables are global and outlive the local platform object, so filling them once serves each
  // test of the suite.
  static void SetUpTestSuite() {
    TWin32Platform platform;
    InitKeyTables(platform);
  }
};

TEST_F(SystemKeyTables, KnownKeysHaveTheirKeyParts) {
  // These are scan codes, which belong to a key's position. 'A' is 0x1E on a US layout, but a
  // French one has that letter elsewhere.
  const struct {
    uint32_t vk, key;
  } cases[] = {{VK_F12, 0x58}, {VK_RETURN, 0x1C}, {'A', 0x1E}, {VK_ESCAPE, 0x01}, {VK_SPACE, 0x39}};
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyScanCodes[c.vk], c.key) << std::hex << c.vk;
  EXPECT_EQ(CharVirtualKeys[u'a'], 'A');
  // The low byte is the virtual key and 0x100 marks Shift: 'a' gives 0x41, 'A' gives 0x141.
  EXPECT_EQ(CharVirtualKeys[u'A'], 0x100 | 'A');
}

TEST_F(SystemKeyTables, EnterAndKeypadEnterAreDifferentKeys) {
  EXPECT_FALSE(KeyNames[0x1C].empty());
  EXPECT_FALSE(KeyNames[0x11C].empty());
  EXPECT_NE(KeyNames[0x1C], KeyNames[0x11C]);
  // The virtual key sits above the low 12 bits: (0x0D << 12) | 0x1C is 0x0D01C. Both Enter keys
  // share 0x0D, so only the 0x100 in the key part tells them apart.
  EXPECT_NE(TKeyUtil(0x0D01C), TKeyUtil(0x0D11C));
}

TEST_F(SystemKeyTables, CommonKeysAreNamed) {
  // A braced list in a range for needs a single type, hence the casts of the characters to int.
  for (const uint32_t vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_ESCAPE, VK_TAB, VK_BACK, VK_SPACE,
                            VK_F1, VK_F12, static_cast<int>('A'), static_cast<int>('1')}) {
    const uint32_t key = VirtualKeyScanCodes[vk];
    EXPECT_NE(key, 0u) << std::hex << vk;
    EXPECT_FALSE(KeyNames[key].empty()) << std::hex << vk;
  }
  const std::u16string text = TKeyUtil(ModifierControl | (VK_F12 << 12) | 0x58).ToString();
  EXPECT_EQ(text, KeyNames[VirtualKeyScanCodes[VK_CONTROL]] + u" + " + KeyNames[0x58]);
}

TEST(Win32Platform, ScreenToClientIsRelativeToTheClientArea) {
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 100, 120, 300, 200,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  // The client area starts inside the frame and caption, so its screen origin is asked for, not
  // taken from the 100, 120 of the window.
  POINT origin{0, 0};
  ClientToScreen(window, &origin);

  TWin32Platform platform;
  const TPoint client =
      platform.ScreenToClient(reinterpret_cast<TWindowHandle>(window), {origin.x + 5, origin.y + 7});
  EXPECT_EQ(client.X, 5);
  EXPECT_EQ(client.Y, 7);
  DestroyWindow(window);
}

}  // namespace
